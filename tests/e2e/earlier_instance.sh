#!/usr/bin/env bash
# While the album manager window of the same executable is open, an unattended
# start ends at once and changes nothing.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

export XDG_CURRENT_DESKTOP=GNOME
mkdir -p "$WORK/plain"
"$PROBE" picture "$WORK/plain/red.png" 16 12 '#ff0000'
write_settings '[QOVA]' 'Groups=標準' 'Select=0' '[標準]' "1=$WORK/plain/red.png"
before=$(wallpaper_uri)

start_window
# The running instance holds its lock; wait until it does.
for _ in $(seq 100); do
  lock=$(find "$XDG_RUNTIME_DIR/hinatamado" -name 'instance-*.lock' 2>/dev/null | head -n1 || true)
  if [ -n "$lock" ] && ! flock -n -x "$lock" true; then break; fi
  kill -0 "$WINDOW_PID" 2>/dev/null || fail "the window instance ended: $(cat "$WORK/window.log")"
  sleep 0.1
done
[ -n "$lock" ] && ! flock -n -x "$lock" true || fail "the window instance never registered"

rc=$(run_unattended /start)
[ "$rc" -eq 0 ] || fail "hinatamado /start ended with $rc"
[ "$(wallpaper_uri)" = "$before" ] || fail "the wallpaper changed while an instance was running"
kill -0 "$WINDOW_PID" || fail "the window instance ended"
stop_window

# Without the window the same start does change it, so the check above meant something.
rc=$(run_unattended /start)
[ "$(wallpaper_uri)" = "'file://$WORK/plain/red.png'" ] || fail "the wallpaper did not change afterwards"
echo "ok: nothing changed while the window was open"
