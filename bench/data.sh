# Sourced by the archive benchmarks: the inputs both formats are packed from.
#   make_inputs DIR MB   fills DIR/text, DIR/programs, DIR/random (MB each) and
#                        DIR/small (the text cut into 3000-byte files)
#   make_huge DIR MB     DIR/huge/huge.bin: text, programs and noise repeated to MB
#   make_three DIR       DIR/three: three copies of the text, members of equal work

# Copies files from the list on standard input into $1 until they hold $2 bytes.
collect() {
  local into=$1 limit=$2 total=0 n=0 f size
  mkdir -p "$into"
  while IFS= read -r f; do
    [ -f "$f" ] && [ -r "$f" ] || continue
    size=$(stat -c %s "$f")
    n=$((n + 1))
    cp "$f" "$into/$n-$(basename "$f")"
    total=$((total + size))
    [ "$total" -ge "$limit" ] && break
  done
}

make_inputs() {
  # Absolute: the small files are split from inside their own folder.
  local data limit=$(($2 * 1024 * 1024))
  data=$(realpath -m "$1")
  [ -d "$data/small" ] && return
  mkdir -p "$data/text" "$data/random"
  # Text: documentation and sources the system carries, repeated if short.
  local texts
  texts=$(find /usr/share/doc /usr/share/common-licenses /usr/include -type f \
    \( -name '*.txt' -o -name '*.h' -o -name 'copyright' -o -name 'README*' -o -name '*.html' \) 2>/dev/null | sort)
  for _ in 1 2 3 4; do echo "$texts"; done | xargs cat 2>/dev/null | head -c "$limit" >"$data/text/all.txt" || true
  find /usr/bin /usr/lib/x86_64-linux-gnu -maxdepth 1 -type f -size +20k | sort | collect "$data/programs" "$limit"
  head -c "$limit" /dev/urandom >"$data/random/random.bin"
  mkdir -p "$data/small.tmp"
  (cd "$data/small.tmp" && split -b 3000 -a 4 "$data/text/all.txt" part-)
  mv "$data/small.tmp" "$data/small"
}

make_huge() {
  local data=$1 limit=$(($2 * 1024 * 1024))
  [ -s "$data/huge/huge.bin" ] && return
  mkdir -p "$data/huge"
  # The loop ends when head has enough and cat's writes fail.
  while cat "$data/text/all.txt" "$data"/programs/* "$data/random/random.bin"; do :; done 2>/dev/null |
    head -c "$limit" >"$data/huge/huge.bin" || true
}

make_three() {
  local data=$1 n
  [ -d "$data/three" ] && return
  mkdir -p "$data/three.tmp"
  for n in 1 2 3; do cp "$data/text/all.txt" "$data/three.tmp/part$n.txt"; done
  mv "$data/three.tmp" "$data/three"
}
