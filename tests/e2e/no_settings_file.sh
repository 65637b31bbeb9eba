#!/usr/bin/env bash
# Without QOVA.ini even `/start` opens the window; nothing is changed and no
# settings file appears.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

export XDG_CURRENT_DESKTOP=GNOME
before=$(wallpaper_uri)
start_window /start
sleep 2
kill -0 "$WINDOW_PID" 2>/dev/null || fail "hinatamado /start ended instead of showing the window: $(cat "$WORK/window.log")"
stop_window
[ ! -e "$APP/QOVA.ini" ] || fail "a QOVA.ini was created"
[ "$(wallpaper_uri)" = "$before" ] || fail "the wallpaper changed"
echo "ok: the window opened and nothing changed"
