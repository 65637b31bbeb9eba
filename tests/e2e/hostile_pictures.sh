#!/usr/bin/env bash
# Files made to mislead a picture decoder, as `hinatamado /start` meets them
# at logon on a plain X11 root window: each ends with status 0, in little
# memory and without waiting, either refused with one line on standard error
# or shown as the picture it holds.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480x24
"$PROBE" hostile "$PICTURES"
# A JPEG start, then 2 GB of nothing (a sparse file).
printf '\xff\xd8\xff' >"$PICTURES/garbage.jpg"
truncate -s 2G "$PICTURES/garbage.jpg"

use_picture() {
  write_settings '[QOVA]' 'Groups=標準' 'Select=0' '[標準]' "1=$PICTURES/$1"
}

# Runs /start with its address space bounded far below what a decoder that
# believed the file would take (except under the sanitizers, which reserve
# far more themselves); standard error goes to $WORK/stderr.
start_bounded() {
  local rc=0 bound=(prlimit --as=$((${HINATAMADO_HOSTILE_AS_MIB:-100} * 1024 * 1024)))
  [ -z "${HINATAMADO_SANITIZED:-}" ] || bound=()
  timeout -k 5 60 "${bound[@]}" ${HINATAMADO_HOSTILE_WRAP:-} "$APP/hinatamado" /start </dev/null 2>"$WORK/stderr" || rc=$?
  [ "$rc" -ne 124 ] || fail "hinatamado /start of $1 did not end"
  [ "$rc" -eq 0 ] || fail "hinatamado /start of $1 ended with $rc: $(cat "$WORK/stderr")"
}

for refused in wider.gif scans.jpg garbage.jpg; do
  use_picture "$refused"
  start_bounded "$refused"
  lines=$(wc -l <"$WORK/stderr")
  [ "$lines" -eq 1 ] || fail "$refused: $lines lines on standard error, not one: $(cat "$WORK/stderr")"
  echo "$refused: $(cat "$WORK/stderr")"
done

# Colour near enough to the one wanted.
near() {
  local seen=$1 wanted=$2 i
  for i in 1 3 5; do
    local a=$((16#${seen:i:2})) b=$((16#${wanted:i:2}))
    [ $((a > b ? a - b : b - a)) -le 24 ] || return 1
  done
}

# A top-down BMP, red above blue, and PNGs carrying megabytes of text to
# inflate are shown as the pictures they are.
for shown in "top-down.bmp 320 60 #ff0000 320 420 #0000ff" "text.png 320 240 #808080 10 10 #808080" \
             "text-interlaced.png 320 240 #808080 630 470 #808080"; do
  read -r picture x1 y1 colour1 x2 y2 colour2 <<<"$shown"
  use_picture "$picture"
  start_bounded "$picture"
  [ ! -s "$WORK/stderr" ] || fail "$picture: $(cat "$WORK/stderr")"
  for point in "$x1 $y1 $colour1" "$x2 $y2 $colour2"; do
    read -r x y wanted <<<"$point"
    seen=$("$PROBE" pixel "$x" "$y")
    near "$seen" "$wanted" || fail "$picture: at $x,$y the root window shows $seen, not $wanted"
  done
done
nothing_executed
echo "ok: the misleading files refused or shown as they are"
