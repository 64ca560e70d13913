# The fuzz targets and the seed folders of each, for tools/test.sh and fuzz/campaign.sh.
# shellcheck shell=bash

# shellcheck disable=SC2034  # read by the scripts that source this file
FUZZ_TARGETS=(lzh_fuzz lzh_header_fuzz lzh_static_huffman_fuzz lzh_dynamic_huffman_fuzz lzh_larc_fuzz
              lzh_pmarc_fuzz lzh_lhark_fuzz lzh_macbinary_fuzz zip_fuzz zip_directory_fuzz zip_inflate_fuzz
              zip_lzma_fuzz)

# fuzz_seeds ROOT TARGET: the seed folders that exist, one a line.
fuzz_seeds() {
  local root=$1 target=$2 engine=${2%%_*}
  local folders=("$root/fuzz/$engine/seeds/$target")
  case $target in
    lzh_fuzz | lzh_header_fuzz | zip_*) folders+=("$root/fuzz/$engine/corpus" "$root/tests/archivers/$engine/fixtures") ;;
  esac
  local folder
  for folder in "${folders[@]}"; do
    [ -d "$folder" ] && echo "$folder"
  done
  return 0
}
