#!/usr/bin/env bash
# A damaged settings file, or a folder named QOVA.ini: no crash, nothing
# applied, the file left exactly as it was.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

export XDG_CURRENT_DESKTOP=GNOME
"$PROBE" picture "$PICTURES/red.png" 16 12 '#ff0000'
before=$(wallpaper_uri)

# Garbage lines, binary bytes, a NUL, broken UTF-8 and an overlong line;
# the only picture path in it sits in a section no album names.
{
  printf '\xef\xbb\xbf[[QOVA\r\n=\r\nGroups\r\n[QOVA]]\r\nSelect=\x00\xff\xfe9999999999999\r\n'
  head -c 4096 /dev/urandom
  printf '\r\n[\xc3\x28]\r\n1=%s\r\n' "$PICTURES/red.png"
  head -c 200000 /dev/zero | tr '\0' 'x'
  printf '\n\r\r\n[QOVA\n1\n'
} >"$APP/QOVA.ini"
cp "$APP/QOVA.ini" "$WORK/garbage"
rc=$(run_unattended /start)
[ "$rc" -lt 128 ] || fail "hinatamado crashed on a damaged QOVA.ini (exit $rc)"
cmp -s "$APP/QOVA.ini" "$WORK/garbage" || fail "the damaged QOVA.ini was changed"
[ "$(wallpaper_uri)" = "$before" ] || fail "a wallpaper was applied from a damaged QOVA.ini"

# A folder is no settings file: the window opens, and the folder stays.
rm "$APP/QOVA.ini"
mkdir "$APP/QOVA.ini"
touch "$APP/QOVA.ini/inside"
start_window /start
sleep 1.5
if kill -0 "$WINDOW_PID" 2>/dev/null; then
  stop_window
else
  rc=0
  wait "$WINDOW_PID" || rc=$?
  [ "$rc" -lt 128 ] || fail "hinatamado crashed on a folder named QOVA.ini (exit $rc)"
fi
[ -d "$APP/QOVA.ini" ] && [ -e "$APP/QOVA.ini/inside" ] || fail "the folder named QOVA.ini was changed"
[ "$(wallpaper_uri)" = "$before" ] || fail "a wallpaper was applied"
nothing_executed
echo "ok: damaged settings survived untouched"
