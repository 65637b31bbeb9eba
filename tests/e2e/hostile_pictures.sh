#!/usr/bin/env bash
# Files made to mislead a picture decoder, as `hinatamado /start` meets them
# at logon on a plain X11 root window: each ends in under 100 MiB of memory
# and without waiting, either refused as a failed change (status 1, one line
# on standard error) or shown as the picture it holds (status 0).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480x24
"$PROBE" hostile "$PICTURES"
# A JPEG start, then 2 GB of nothing (a sparse file).
printf '\xff\xd8\xff' >"$PICTURES/garbage.jpg"
truncate -s 2G "$PICTURES/garbage.jpg"

# Runs /start of the picture `$1` of the folder, which must end with status
# `$2` having used under 100 MiB of memory at its peak; its standard error
# goes to $WORK/stderr. The address space is bounded too, well above what the
# window module's libraries map yet far below what a decoder that believed a
# hostile file would take (not in the sanitized build, whose sanitizer
# reserves more than any bound and watches the decoder itself).
start_with() {
  local rc peak
  use_picture "$PICTURES/$1"
  rc=$(run_bounded 256 2>"$WORK/stderr")
  [ "$rc" -eq "$2" ] || fail "hinatamado /start of $1 ended with $rc: $(cat "$WORK/stderr")"
  peak=$(tail -n 1 "$WORK/peak")
  [ -n "${HINATAMADO_SANITIZED:-}" ] || [ "$peak" -lt $((100 * 1024)) ] ||
    fail "hinatamado /start of $1 used $peak KiB at its peak"
}

# A GIF that decodes larger than it announces, a progressive JPEG of a
# thousand scans, a JPEG start before 2 GB of garbage.
for refused in wider.gif scans.jpg garbage.jpg; do
  start_with "$refused" 1
  lines=$(wc -l <"$WORK/stderr")
  [ "$lines" -eq 1 ] || fail "$refused: $lines lines on standard error, not one: $(cat "$WORK/stderr")"
done

# A top-down BMP, red above blue, and PNGs carrying 40 text chunks of 8 MB
# each to inflate are shown as the pictures they are.
for shown in "top-down.bmp 320 60 #ff0000 320 420 #0000ff" "text.png 320 240 #808080 10 10 #808080" \
             "text-interlaced.png 320 240 #808080 630 470 #808080"; do
  read -r picture x1 y1 colour1 x2 y2 colour2 <<<"$shown"
  start_with "$picture" 0
  [ ! -s "$WORK/stderr" ] || fail "$picture: $(cat "$WORK/stderr")"
  for point in "$x1 $y1 $colour1" "$x2 $y2 $colour2"; do
    read -r x y wanted <<<"$point"
    seen=$("$PROBE" pixel "$x" "$y")
    near "$seen" "$wanted" || fail "$picture: at $x,$y the root window shows $seen, not $wanted"
  done
done
nothing_executed
echo "ok: the misleading files refused or shown as they are"
