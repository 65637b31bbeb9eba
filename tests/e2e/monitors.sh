#!/usr/bin/env bash
# Plain X11 with two RandR monitors, one wide and one tall: with the Monitors
# switch on, `hinatamado /start` covers each monitor with its own picture, a
# wide one on the wide monitor and a phone's tall photo (stored on its side,
# Exif Orientation 6) on the tall one; with it off, one picture on both.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
need xrandr

start_xvfb 3000x1920x24 "$WORK"
xrandr --setmonitor A 1920/508x1080/286+0+0 screen >/dev/null
xrandr --setmonitor B 1080/286x1920/508+1920+0 none >/dev/null
"$PROBE" quadrants "$PICTURES/wide.jpg" 320 180
"$PROBE" phone "$PICTURES/tall phone.jpg" 48 64

# A: 1920x1080 at 0,0 with the quarters; B: 1080x1920 at 1920,0, red on the
# left and blue on the right; below A no monitor: black.
wide_on_a() {
  shows_near 480 270 '#ff0000' && shows_near 1440 270 '#00ff00' &&
    shows_near 480 810 '#0000ff' && shows_near 1440 810 '#ffff00'
}
tall_on_b() {
  shows_near 2100 100 '#ff0000' && shows_near 2100 1800 '#ff0000' &&
    shows_near 2820 100 '#0000ff' && shows_near 2820 1800 '#0000ff'
}

write_settings '[QOVA]' 'Groups=標準' 'Select=0' 'Monitors=1' \
  '[標準]' "1=$PICTURES/tall phone.jpg" "2=$PICTURES/wide.jpg"
for run in 1 2 3; do
  rc=$(run_unattended /start)
  [ "$rc" -eq 0 ] || fail "hinatamado /start ($run) ended with $rc"
  wide_on_a || fail "run $run: monitor A does not show the wide picture"
  tall_on_b || fail "run $run: monitor B does not show the tall photo upright"
  shows 100 1500 '#000000' || fail "run $run: what no monitor shows is not black"
done
[ "$("$PROBE" rootpmap)" != none ] || fail "_XROOTPMAP_ID was not set"

# The switch off: one picture on both monitors, as before.
write_settings '[QOVA]' 'Groups=標準' 'Select=0' 'Monitors=0' '[標準]' "1=$PICTURES/wide.jpg"
rc=$(run_unattended /start)
[ "$rc" -eq 0 ] || fail "hinatamado /start without the switch ended with $rc"
wide_on_a || fail "without the switch monitor A does not show the picture"
# The quarters covering the tall monitor: its middle cut of the wide picture.
shows_near 2100 100 '#ff0000' && shows_near 2820 1800 '#ffff00' ||
  fail "without the switch monitor B does not show the same picture"

# A picture that does not decode on one monitor changes neither: the
# previous pixmap stays, and the change says which picture.
printf 'not a picture' >"$PICTURES/broken.jpg"
write_settings '[QOVA]' 'Groups=標準' 'Select=0' 'Monitors=1' \
  '[標準]' "1=$PICTURES/broken.jpg" "2=$PICTURES/wide.jpg"
rc=0
timeout -k 5 30 "$APP/hinatamado" /start </dev/null 2>"$WORK/stderr" || rc=$?
[ "$rc" -eq 1 ] || fail "a change with a broken picture ended with $rc"
grep -q "broken.jpg" "$WORK/stderr" || fail "the failure does not name the picture: $(cat "$WORK/stderr")"
wide_on_a || fail "the failed change altered monitor A"
shows_near 2100 100 '#ff0000' && shows_near 2820 1800 '#ffff00' || fail "the failed change altered monitor B"

# Hostile names, one a monitor: two different pictures, nothing run.
make_hostile_pictures
write_settings '[QOVA]' 'Groups=標準' 'Select=0' 'Monitors=1' \
  '[標準]' "1=${HOSTILE_PATHS[0]}" "2=${HOSTILE_PATHS[1]}" "3=${HOSTILE_PATHS[0]}"
for run in 1 2; do
  rc=$(run_unattended /start)
  [ "$rc" -eq 0 ] || fail "hinatamado /start of hostile names ended with $rc"
  a=$("$PROBE" pixel 960 540)
  b=$("$PROBE" pixel 2460 960)
  [ "$a" != "$b" ] || fail "run $run: both monitors show $a"
  for seen in "$a" "$b"; do
    [ "$seen" = "${HOSTILE_COLOURS[0]}" ] || [ "$seen" = "${HOSTILE_COLOURS[1]}" ] || fail "a monitor shows $seen"
  done
done
nothing_executed
echo "ok: each monitor shows its own picture, the tall one the tall photo upright"
