#!/usr/bin/env bash
# Draws the start logo (logo.bmp, 300 x 200, 24-bit) and the program icon
# (tarvolin.ico) with ImageMagick. Run it by hand after changing a picture;
# the pictures it writes are committed beside it.
set -euo pipefail
cd "$(dirname "$0")"
sans=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
gothic=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf

# Logo: a deep blue field with the closed panel's tab on the left, ten slot squares,
# the name and a Japanese subtitle. The bottom-right corner stays free for the version label.
convert -size 300x200 gradient:'#0a2a78-#02103a' \
  -fill '#001a5c' -draw 'rectangle 0,0 9,199' \
  -fill '#4f7fe0' -draw 'rectangle 8,0 9,199' \
  -fill '#0c2f86' -stroke '#6f95ea' -strokewidth 1 -draw 'roundrectangle 22,22 86,178 4,4' -stroke none \
  -fill '#000000' \
    -draw 'rectangle 30,32 50,52' -draw 'rectangle 58,32 78,52' \
    -draw 'rectangle 30,60 50,80' -draw 'rectangle 58,60 78,80' \
    -draw 'rectangle 30,88 50,108' -draw 'rectangle 58,88 78,108' \
    -draw 'rectangle 30,116 50,136' -draw 'rectangle 58,116 78,136' \
    -draw 'rectangle 30,144 50,164' -draw 'rectangle 58,144 78,164' \
  -fill '#ffd34d' -draw 'rectangle 33,35 47,49' -fill '#7fd1ff' -draw 'rectangle 61,63 75,77' \
  -fill '#9be37a' -draw 'rectangle 33,119 47,133' \
  -font "$sans" -pointsize 30 -fill '#ffffff' -annotate +104+86 'Tarvolin' \
  -fill '#4f7fe0' -draw 'rectangle 106,98 284,99' \
  -font "$gothic" -pointsize 15 -fill '#cfdcff' -annotate +106+124 'ランチャー  &  解凍' \
  -pointsize 11 -fill '#8fa8e8' -annotate +106+146 'LZH / ZIP  ·  Clip Assist' \
  -type TrueColor BMP3:logo.bmp

# Icon: the panel with its slots on a rounded blue tile, at the sizes Windows asks for.
convert -size 256x256 xc:none \
  -fill '#0c2f86' -stroke '#6f95ea' -strokewidth 8 -draw 'roundrectangle 16,8 240,248 28,28' -stroke none \
  -fill '#4f7fe0' -draw 'rectangle 208,8 232,248' \
  -fill '#000000' \
    -draw 'rectangle 44,36 108,100' -draw 'rectangle 124,36 188,100' \
    -draw 'rectangle 44,116 108,180' -draw 'rectangle 124,116 188,180' \
  -fill '#ffd34d' -draw 'rectangle 56,48 96,88' -fill '#7fd1ff' -draw 'rectangle 136,128 176,168' \
  -fill '#9be37a' -draw 'rectangle 56,128 96,168' \
  -fill '#cfdcff' -draw 'rectangle 44,196 188,220' \
  icon-256.png
convert icon-256.png -define icon:auto-resize=256,48,32,16 tarvolin.ico
rm -f icon-256.png
