#!/usr/bin/env bash
# Draws the panel skin (skin.bmp, 77 x 239, 24-bit) and the make-folder
# indicator (indicator.bmp, 15 x 12, 24-bit) pixel by pixel with ImageMagick,
# plus skin-preview.png (both pictures x4) for reviewers. Run it by hand after
# changing a picture; the pictures it writes are committed beside it.
#
# Light comes from the top-left: raised things have light top/left edges and
# dark bottom/right edges, sunken things the other way round, and every button
# casts a one-pixel shadow to its right and below.
#
# Button rectangles (left, top, right, bottom; the program's hit zones):
#   drag bar 4,4-52,11   exit 62,4-72,14
#   settings 4,15-19,30  documents 21,15-36,30  extraction 38,15-53,30
#   make-folder 55,15-70,30   clip assist 7,32-39,64   archive 41,32-73,64
# A button's face fills its rectangle up to right-1, bottom-1 (15 x 15 for the
# tool buttons, 32 x 32 for the two big ones); the last column and row are the
# tool buttons' shadow and, for the big ones, the black well, so the program's
# own 1-pixel frames land on or right beside the face's edge either way.
# Slots: 32 x 32, pure black, x 7-38 and 41-72, y 64+34k to 95+34k (k = 0..4).
set -euo pipefail
cd "$(dirname "$0")"

# Palette (the program's blue and the logo's blues, a cool grey for faces).
blue='#003090'      # panel field
hi1='#6f95ea'       # outer highlight
hi2='#4f7fe0'       # lit edges of sunken things, the tab
deep='#0c2f86'      # notches in the tab
mid='#2a58c4'       # inner highlight of the outer bevel
dk1='#001a5c'       # shadow
dk2='#02103a'       # deepest shadow
well='#000000'
sep='#0a1a4a'       # lines between slots
face='#c3cbdb'      # button face
facehi='#eef1f7'    # button face, lit edge
facelo='#7a86a0'    # button face, shaded edge
ink='#1c2438'       # dark marks on faces

ops=()
rect() { ops+=(-fill "$1" -draw "rectangle $2,$3 $4,$5"); }
line() { ops+=(-fill "$1" -draw "line $2,$3 $4,$5"); }
pt()   { local c=$1 p=""; shift; for xy in "$@"; do p+="point $xy "; done; ops+=(-fill "$c" -draw "$p"); }

# sprite X Y: draws the character grid read from stdin with its top-left at X,Y;
# each character is a colour from the array P, '.' is left untouched.
declare -A P
sprite() {
  local x0=$1 y0=$2 y=0 row i c
  local -A pts=()
  while IFS= read -r row; do
    for ((i = 0; i < ${#row}; i++)); do
      c=${row:i:1}
      [[ $c == . ]] && continue
      [[ -n ${P[$c]:-} ]] || { echo "make-skin: no colour for '$c'" >&2; exit 1; }
      pts[$c]+="point $((x0 + i)),$((y0 + y)) "
    done
    y=$((y + 1))
  done
  for c in $(printf '%s\n' "${!pts[@]}" | LC_ALL=C sort); do
    ops+=(-fill "${P[$c]}" -draw "${pts[$c]}")
  done
}

# button X Y W H: a flat raised face W x H at X,Y with its shadow beyond.
button() {
  local x=$1 y=$2 r=$(($1 + $3 - 1)) b=$(($2 + $4 - 1))
  rect "$face" "$x" "$y" "$r" "$b"
  line "$facehi" "$x" "$y" "$((r - 1))" "$y"
  line "$facehi" "$x" "$y" "$x" "$((b - 1))"
  line "$facelo" "$x" "$b" "$r" "$b"
  line "$facelo" "$r" "$y" "$r" "$b"
}

# ---------------------------------------------------------------- frame
rect "$blue" 0 0 76 238
line "$hi1" 0 0 73 0            # outer bevel, lit top and left
line "$hi1" 0 0 0 237
line "$mid" 1 1 72 1
line "$mid" 1 1 1 236
line "$dk2" 0 238 74 238        # shaded bottom and right
line "$dk1" 1 237 73 237
line "$dk2" 74 0 74 238
# the tab seen when the panel is closed: a light two-pixel edge with a grip
line "$hi1" 75 0 75 238
line "$hi2" 76 0 76 238
for y in 108 112 116 120 124 128; do pt "$deep" "75,$y" "76,$y"; pt '#9fbaf2' "75,$((y + 1))" "76,$((y + 1))"; done

# ---------------------------------------------------------------- drag bar (sunken)
rect "$dk1" 4 4 51 10
line "$dk2" 4 4 51 4
line "$dk2" 4 4 4 10
line "$hi2" 5 10 51 10
line "$hi2" 51 5 51 10
for ((x = 7; x <= 47; x += 3)); do
  pt "$hi2" "$x,6" "$((x + 1)),8"
  pt "$dk2" "$((x + 1)),7" "$((x + 2)),9"
done

# ---------------------------------------------------------------- exit button
button 62 4 10 10
line "$dk1" 72 5 72 14
line "$dk1" 63 14 72 14
P=([x]="$ink")
sprite 64 6 <<'EOF'
xx..xx
.xxxx.
..xx..
..xx..
.xxxx.
xx..xx
EOF

# ---------------------------------------------------------------- tool buttons
for x in 4 21 38 55; do
  button "$x" 15 15 15
  line "$dk1" $((x + 15)) 16 $((x + 15)) 30
  line "$dk1" $((x + 1)) 30 $((x + 15)) 30
done

# settings: a gear
P=([o]='#46526c')
sprite 6 17 <<'EOF'
....ooo....
.oo.ooo.oo.
.ooooooooo.
..ooo.ooo..
oooo...oooo
ooo.....ooo
oooo...oooo
..ooo.ooo..
.ooooooooo.
.oo.ooo.oo.
....ooo....
EOF

# document folder: an open folder with a sheet in it
P=([k]='#6b4a12' [b]='#d2a030' [w]='#ffffff' [g]='#8c96aa' [y]='#f6cf55' [l]='#fde9a2' [d]='#c98f1c')
sprite 22 17 <<'EOF'
....kkkkkkk..
.kk.kwwwwwk..
kbbkkwgggwkk.
kbbbkwwwwwkbk
kbbbkwggwwkbk
kbbbkwwwwwkbk
kbbkkkkkkkkkk
kbklllllllllk
kbklyyyyyyydk
kklyyyyyyydkk
kklyyyyyyydkk
kkkkkkkkkkkkk
EOF

# extraction folder: a grey button marked "..."
P=([o]="$ink")
sprite 42 22 <<'EOF'
oo.oo.oo
oo.oo.oo
EOF

# make-folder: a plain folder
P=([k]='#6b4a12' [y]='#f6cf55' [l]='#fde9a2' [d]='#c98f1c')
sprite 57 18 <<'EOF'
.kkkk......
kllllk.....
klyyylkkkk.
kllllllllllk
klyyyyyyyydk
klyyyyyyyydk
klyyyyyyyydk
klyyyyyyyydk
kddddddddddk
.kkkkkkkkkk.
EOF

# ---------------------------------------------------------------- well: big buttons and slots
rect "$well" 6 31 73 232
line "$dk2" 6 31 73 31
line "$dk2" 6 31 6 232
line "$hi2" 7 232 73 232
line "$hi2" 73 32 73 232
for k in 1 2 3 4; do line "$sep" 8 $((62 + 34 * k)) 71 $((62 + 34 * k)); done
line "$sep" 39 66 39 229

button 7 32 32 32
button 41 32 32 32

# clip assist: a clipboard with a sheet of text
P=([k]='#4a2e10' [b]='#b0742e' [h]='#d69a52' [d]='#7c4e1c' [w]='#ffffff' [p]='#e6ebf3'
   [g]='#8c96aa' [c]='#e8ecf2' [s]='#9aa4b6' [o]='#39445c' [u]='#2f6fe0')
sprite 12 34 <<'EOF'
........oooooo........
........oc..so........
.kkkkkoccccccccokkkkk.
khhhhhocsssssssohhhhdk
khbwwwoooooooooowwpbdk
khbwwwwwwwwwwwwwwwpbdk
khbwwwwwwwwwwwwwwwpbdk
khbwgggggggggggwwwpbdk
khbwwwwwwwwwwwwwwwpbdk
khbwggggggggggggwwpbdk
khbwwwwwwwwwwwwwwwpbdk
khbwgggggggggwwwwwpbdk
khbwwwwwwwwwwwwwwwpbdk
khbwggggggggggggwwpbdk
khbwwwwwwwwwwwwwwwpbdk
khbwwwwwwwwwwwwwwwpbdk
khbwuuuuuuuuuuwwwwpbdk
khbwwwwwwwwwwwwwwwpbdk
khbwgggggggggggwwwpbdk
khbwwwwwwwwwwwwwwwpbdk
khbwgggggggwwwwwwwpbdk
khbwwwwwwwwwwwwwwwpbdk
khbwwwwwwwwwwwwwwwpbdk
khbwwwwwwwwwwwwwwwpbdk
khbwwwwwwwwwwwwwwwpbdk
khbppppppppppppppppbdk
kddddddddddddddddddddk
.kkkkkkkkkkkkkkkkkkkk.
EOF

# archive: a parcel labelled LZH and ZIP
P=([k]='#5a3c14' [t]='#e2b878' [c]='#c8965a' [d]='#9c6c34' [w]='#ffffff'
   [r]='#c0282c' [n]='#1d3f9c')
sprite 43 34 <<'EOF'
.kkkkkkkkkkkkkkkkkkkkkkkkkk.
kttttttttttttttttttttttttttk
ktccccccccccccccccccccccccdk
kddddddddddddddddddddddddddk
ktccccccccccccccccccccccccdk
ktcckkkkkkkkkkkkkkkkkkkkccdk
ktcckwwwwwwwwwwwwwwwwwwkccdk
ktcckwwrwwwwrrrrrwrwwrwkccdk
ktcckwwrwwwwwwwwrwrwwrwkccdk
ktcckwwrwwwwwwwrwwrwwrwkccdk
ktcckwwrwwwwwwrwwwrrrrwkccdk
ktcckwwrwwwwwrwwwwrwwrwkccdk
ktcckwwrwwwwrwwwwwrwwrwkccdk
ktcckwwrrrrwrrrrrwrwwrwkccdk
ktcckwwwwwwwwwwwwwwwwwwkccdk
ktcckwwwwwwwwwwwwwwwwwwkccdk
ktcckwwnnnnnwnnnwnnnwwwkccdk
ktcckwwwwwwnwwnwwnwwnwwkccdk
ktcckwwwwwnwwwnwwnwwnwwkccdk
ktcckwwwwnwwwwnwwnnnwwwkccdk
ktcckwwwnwwwwwnwwnwwwwwkccdk
ktcckwwnwwwwwwnwwnwwwwwkccdk
ktcckwwnnnnnwnnnwnwwwwwkccdk
ktcckwwwwwwwwwwwwwwwwwwkccdk
ktcckkkkkkkkkkkkkkkkkkkkccdk
ktccccccccccccccccccccccccdk
kddddddddddddddddddddddddddk
.kkkkkkkkkkkkkkkkkkkkkkkkkk.
EOF

# ---------------------------------------------------------------- write
convert -size 77x239 xc:"$blue" +antialias -stroke none "${ops[@]}" \
  -type TrueColor BMP3:skin.bmp

# the indicator: the make-folder button's top 12 rows with a red check on it
ops=()
P=([R]='#e42828' [D]='#8c1010')
sprite 4 3 <<'EOF'
.......RR
......RRD
R....RRD.
RR..RRD..
DRRRRD...
.DRRD....
..DD.....
EOF
convert skin.bmp -crop 15x12+55+15 +repage +antialias -stroke none "${ops[@]}" \
  -type TrueColor BMP3:indicator.bmp

convert \( skin.bmp -filter point -resize 400% \) \
  \( indicator.bmp -filter point -resize 400% -bordercolor '#808080' -border 4 \) \
  -background '#404040' -gravity north +smush 16 -bordercolor '#404040' -border 8 \
  -strip -define png:exclude-chunks=date,time skin-preview.png
