#!/usr/bin/env bash
# Makes the password-protected archives the Windows tests open, with the real
# zip and 7z (tools/install-deps.sh installs them): DIR/zipcrypto.zip,
# DIR/aes.zip and DIR/mixed.zip, every encrypted member under "Tarvolin-8".
set -euo pipefail
dir=$1
rm -rf "$dir"
mkdir -p "$dir/in"
cd "$dir/in"
printf 'ZipCrypto の中身\n' >secret.txt
printf 'AES の中身\n' >aes.txt
printf 'plain\n' >plain.txt
zip -q -P Tarvolin-8 ../zipcrypto.zip secret.txt
7z a -tzip -pTarvolin-8 -mem=AES256 ../aes.zip aes.txt >/dev/null
zip -q ../mixed.zip plain.txt
zip -q -P Tarvolin-8 ../mixed.zip secret.txt
