#!/usr/bin/env bash
# Plain X11 with two monitors of different sizes: `hinatamado /start` covers
# each monitor with the picture on its own, takes a 50-megapixel photo without
# loading the window toolkit, and
# refuses without harm, in little memory and without waiting, what is no
# picture it should decode: a header claiming 30000x30000 pixels, a FIFO, a
# huge sparse file.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
command -v xrandr >/dev/null || { echo "SKIP: xrandr is not installed"; exit 77; }

start_xvfb 2304x768x24
xrandr --setmonitor RIGHT 1024/270x768/203+1280+0 none >/dev/null
xrandr --setmonitor LEFT 1280/338x720/190+0+0 screen >/dev/null
[ "$(xrandr --listmonitors | head -n1)" = "Monitors: 2" ] || fail "the X server did not take the two monitors"

# The left monitor (1280x720) shows the 4:3 picture cut at top and bottom,
# its quarters meeting at 640,360; the right one (1024x768, also 4:3) shows
# all of it, the quarters meeting at 1792,384. Below the left monitor no
# monitor shows anything.
expect_quadrants() {
  local what=$1 point x y wanted seen
  for point in "320 180 #ff0000" "960 180 #00ff00" "320 540 #0000ff" "960 540 #ffff00" \
               "1536 192 #ff0000" "2048 192 #00ff00" "1536 576 #0000ff" "2048 576 #ffff00" "640 750 #000000"; do
    read -r x y wanted <<<"$point"
    seen=$("$PROBE" pixel "$x" "$y")
    near "$seen" "$wanted" || fail "$what: at $x,$y the root window shows $seen, not $wanted"
  done
}

use_picture() {
  write_settings '[QOVA]' 'Groups=標準' 'Select=0' '[標準]' "1=$1"
}

# Runs /start with its address space bounded far below what a decoder that
# believed the file would take; prints the exit code.
run_bounded() {
  local rc=0 bound=(prlimit --as=$((256 * 1024 * 1024)))
  # AddressSanitizer reserves far more address space than any such bound;
  # in the sanitized build the sanitizer watches the decoder instead.
  [ -z "${HINATAMADO_SANITIZED:-}" ] || bound=()
  timeout -k 5 60 "${bound[@]}" "$APP/hinatamado" /start </dev/null || rc=$?
  [ "$rc" -ne 124 ] || fail "hinatamado /start did not end"
  echo "$rc"
}

"$PROBE" quadrants "$PICTURES/四分 quarters.png" 400 300
# Interlaced PNG and GIF take the road of a reader that decodes it all.
convert "$PICTURES/四分 quarters.png" -interlace PNG "$PICTURES/interlaced.png"
convert "$PICTURES/四分 quarters.png" "$PICTURES/quarters.gif"
# Run from a folder holding files named like the window module and a library
# the program needs: it loads its own, never one from the current folder.
echo "not the module" >"$WORK/hinatamado-window.so"
echo "not a library" >"$WORK/libjpeg.so.62"
for picture in "四分 quarters.png" interlaced.png quarters.gif; do
  use_picture "$PICTURES/$picture"
  before=$("$PROBE" rootpmap)
  rc=$(run_unattended /start)
  [ "$rc" -eq 0 ] || fail "hinatamado /start with $picture ended with $rc"
  [ "$("$PROBE" rootpmap)" != "$before" ] || fail "$picture did not become the wallpaper"
  expect_quadrants "$picture on two monitors"
done

# Phone cameras make 50 megapixels; decoding them at the monitors' size
# keeps them far from any allocation limit.
"$PROBE" quadrants "$PICTURES/photo.jpg" 8160 6120
use_picture "$PICTURES/photo.jpg"
before=$("$PROBE" rootpmap)
# The dynamic loader's own record: the change of a JPEG maps no library of
# the window toolkit (the GIF and the interlaced PNG above needed Qt's readers).
rc=$(LD_DEBUG=files LD_DEBUG_OUTPUT="$WORK/loaded" run_unattended /start)
[ "$rc" -eq 0 ] || fail "hinatamado /start with the 50-megapixel photo ended with $rc"
compgen -G "$WORK/loaded.*" >/dev/null || fail "the dynamic loader recorded nothing"
! grep -h "calling init: .*\(libQt6\|hinatamado-window\)" "$WORK"/loaded.* || fail "the JPEG change loaded the window toolkit"
[ "$("$PROBE" rootpmap)" != "$before" ] || fail "the 50-megapixel photo did not become the wallpaper"
expect_quadrants "a 50-megapixel JPEG"
before=$("$PROBE" rootpmap)

"$PROBE" pngheader "$PICTURES/huge.png" 30000 30000
mkfifo "$PICTURES/fifo.jpg"
truncate -s 8G "$PICTURES/sparse.jpg"
for refused in huge.png fifo.jpg sparse.jpg; do
  use_picture "$PICTURES/$refused"
  rc=$(run_bounded)
  [ "$rc" -eq 0 ] || fail "hinatamado /start with $refused ended with $rc"
  [ "$("$PROBE" rootpmap)" = "$before" ] || fail "$refused replaced the wallpaper"
done
expect_quadrants "after the refused files"

# A real picture at the start of a huge sparse file: only what the picture
# needs is read.
"$PROBE" picture "$PICTURES/head.jpg" 64 48 '#00ffff'
cat "$PICTURES/head.jpg" >"$PICTURES/long.jpg"
truncate -s 8G "$PICTURES/long.jpg"
use_picture "$PICTURES/long.jpg"
rc=$(run_bounded)
[ "$rc" -eq 0 ] || fail "hinatamado /start with the picture in a huge file ended with $rc"
for point in "100 100" "1700 400"; do
  # shellcheck disable=SC2086
  seen=$("$PROBE" pixel $point)
  near "$seen" "#00ffff" || fail "at $point the root window shows $seen, not the picture at the start of the huge file"
done
nothing_executed
echo "ok: each monitor covered, the big photo shown, the bad files refused"
