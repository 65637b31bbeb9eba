#!/usr/bin/env bash
# Plain X11 session: `hinatamado /start` puts the one eligible picture of the
# selected album on the root window.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480x24 "$WORK"
"$PROBE" picture "$PICTURES/赤 red.png" 64 48 '#ff0000'
"$PROBE" picture "$PICTURES/green.png" 64 48 '#00ff00'
"$PROBE" picture "$PICTURES/blue.bmp" 64 48 '#0000ff'
"$PROBE" picture "$PICTURES/yellow.jpg" 64 48 '#ffff00'
# "2/30" is never today and ",," is never eligible; the selected album is the
# second one, so the first album's picture must not be chosen either.
write_settings '[QOVA]' 'Groups=標準,旅行' 'Select=1' \
  '[標準]' "1=$PICTURES/yellow.jpg" \
  '[旅行]' "1=$PICTURES/green.png<<2/30,," "2=$PICTURES/赤 red.png" "3=$PICTURES/blue.bmp<<,,"
cp "$APP/QOVA.ini" "$WORK/settings-before"
[ "$("$PROBE" rootpmap)" = none ] || fail "the fresh X server already has a root pixmap"

rc=$(run_unattended /start)
[ "$rc" -eq 0 ] || fail "hinatamado /start ended with $rc"

for point in "10 10" "320 240" "630 470"; do
  # shellcheck disable=SC2086
  seen=$("$PROBE" pixel $point)
  [ "$seen" = "#ff0000" ] || fail "root window at $point shows $seen, not the red picture"
done
[ "$("$PROBE" rootpmap)" != none ] || fail "_XROOTPMAP_ID was not set"
cmp -s "$APP/QOVA.ini" "$WORK/settings-before" || fail "the unattended change rewrote QOVA.ini"

# Phone pictures upright, turned by the program's own decoder: no copy.
make_hostile_pictures
expect_phone_pictures_upright shows_near 640 480
[ ! -e "$HOME/.cache/hinatamado" ] || fail "a copy was made for the root window"
nothing_executed
echo "ok: the eligible picture is on the root window, phone pictures upright"
