#!/usr/bin/env bash
# Files made to mislead a picture decoder, as `hinatamado /start` meets them
# at logon on a plain X11 root window: each ends in under 100 MiB of memory
# and without waiting, either refused as a failed change (status 1, one line
# on standard error, the wallpaper as it was) or shown as the picture it
# holds (status 0).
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
# Quadrants: red, green above, blue, yellow below.
expect_quadrants() {
  local point x y wanted seen
  for point in "160 120 #ff0000" "480 120 #00ff00" "160 360 #0000ff" "480 360 #ffff00"; do
    read -r x y wanted <<<"$point"
    seen=$("$PROBE" pixel "$x" "$y")
    near "$seen" "$wanted" || fail "$1: at $x,$y the root window shows $seen, not $wanted"
  done
}

# A damaged JPEG, after a whole one: /start and /follow refuse it in one
# line, the wallpaper they found staying as it is. (/follow changes only with
# the start-up switch on, and then schedules the next run: stand-ins of the
# user manager's tools take that.)
"$PROBE" damaged "$PICTURES"
mkdir -p "$WORK/stand-ins" "$HOME/.config/autostart"
printf '#!/bin/sh\nexit 0\n' >"$WORK/stand-ins/systemctl"
cp "$WORK/stand-ins/systemctl" "$WORK/stand-ins/systemd-run"
chmod +x "$WORK/stand-ins/systemctl" "$WORK/stand-ins/systemd-run"
start_with progressive.jpg 0
expect_quadrants "the whole progressive JPEG"
before=$("$PROBE" rootpmap)
for damaged in cut.jpg spliced.jpg; do
  for mode in /start /follow; do
    use_picture "$PICTURES/$damaged"
    rm -rf "$WORK/state" "$HOME/.config/autostart/ひなたまど.desktop"
    [ "$mode" = /start ] || : >"$HOME/.config/autostart/ひなたまど.desktop"
    rc=$(PATH="$WORK/stand-ins:$PATH" XDG_STATE_HOME="$WORK/state" run_unattended "$mode" 2>"$WORK/stderr")
    [ "$rc" -eq 1 ] || fail "hinatamado $mode of $damaged ended with $rc: $(cat "$WORK/stderr")"
    lines=$(wc -l <"$WORK/stderr")
    [ "$lines" -eq 1 ] || fail "$mode of $damaged: $lines lines on standard error, not one: $(cat "$WORK/stderr")"
    [ "$("$PROBE" rootpmap)" = "$before" ] || fail "$mode of $damaged replaced the wallpaper"
    expect_quadrants "after $mode of $damaged"
  done
done
rm -f "$HOME/.config/autostart/ひなたまど.desktop"

# Whole, though cut: a progressive JPEG cut after a scan, a baseline one
# without its end marker. A plain grey first, so that each shows anew.
"$PROBE" picture "$PICTURES/grey.png" 64 48 '#808080'
for whole in scans.jpg no-end.jpg; do
  start_with grey.png 0
  start_with "$whole" 0
  [ ! -s "$WORK/stderr" ] || fail "$whole: $(cat "$WORK/stderr")"
  expect_quadrants "$whole"
done
nothing_executed
echo "ok: the misleading files refused or shown as they are"
