#!/usr/bin/env bash
# hinatamado.exe /start under Wine with a picture for each monitor asked for
# (`Monitors=1`): Wine has no desktop wallpaper object, so the change sets
# one picture for every monitor, as without the switch, silently and with
# status 0. What a working object is asked is checked against a recording
# one (tests/win32/DesktopWallpaperTest.cpp).
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

PICTURES="$WORK/モニター ごとの 写真"
mkdir -p "$PICTURES"
write_bmp "$PICTURES/横長 の 海.bmp"
write_jpeg "$PICTURES/縦長 の 塔.jpg"
P=$(win "$PICTURES")
SENTINEL='Z:\nothing\before.bmp'

profile_write QOVA Groups "標準,一枚"
profile_write QOVA Select 0
profile_write QOVA Monitors 1
profile_write 標準 1 "$P\\横長 の 海.bmp"
profile_write 標準 2 "$P\\縦長 の 塔.jpg"

for round in 1 2 3; do
  probe set-wallpaper "$SENTINEL"
  rc=$(run_program /start)
  [ "$rc" = 0 ] || fail "/start with Monitors=1 ended with $rc: $(cat "$WORK/program.log")"
  now=$(wallpaper)
  case $now in
  "$P\\横長 の 海.bmp" | "$P\\縦長 の 塔.jpg") ;;
  *) fail "round $round: the wallpaper is '$now', not one of the album's pictures" ;;
  esac
  # The missing object is no failure of the change: nothing is said of it.
  [ ! -s "$WORK/program.log" ] || fail "round $round: /start said: $(cat "$WORK/program.log")"
done

# An album of one picture gives it to every monitor.
profile_write 一枚 1 "$P\\縦長 の 塔.jpg"
profile_write QOVA Select 1
probe set-wallpaper "$SENTINEL"
rc=$(run_program /start)
[ "$rc" = 0 ] || fail "/start with one picture ended with $rc"
expect_wallpaper "$P\\縦長 の 塔.jpg" "the album's one picture"
echo "ok"
