#!/usr/bin/env bash
# While the album manager window of the same executable is open, an unattended
# start ends at once and changes nothing.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

one_red_picture_on_gnome
before=$(wallpaper_uri)

# The window runs in one session; the unattended starts come from another
# session (its own runtime folder) and from a process without one.
mkdir -p "$WORK/run-window" "$WORK/run-other"
chmod 0700 "$WORK/run-window" "$WORK/run-other"
XDG_RUNTIME_DIR="$WORK/run-window" start_window
# The running instance holds its lock beside the executable; wait until it does.
for _ in $(seq 100); do
  lock=$(find "$APP" -maxdepth 1 -name '*instance*.lock' 2>/dev/null | head -n1 || true)
  if [ -n "$lock" ] && ! flock -n -x "$lock" true; then break; fi
  kill -0 "$WINDOW_PID" 2>/dev/null || fail "the window instance ended: $(cat "$WORK/window.log")"
  sleep 0.1
done
[ -n "$lock" ] && ! flock -n -x "$lock" true || fail "the window instance never registered"

for session in other none; do
  if [ "$session" = other ]; then
    rc=$(XDG_RUNTIME_DIR="$WORK/run-other" run_unattended /start)
  else
    rc=$(unset XDG_RUNTIME_DIR; run_unattended /start)
  fi
  [ "$rc" -eq 0 ] || fail "hinatamado /start ($session runtime folder) ended with $rc"
  [ "$(wallpaper_uri)" = "$before" ] || fail "the wallpaper changed while an instance was running ($session runtime folder)"
done
kill -0 "$WINDOW_PID" || fail "the window instance ended"
stop_window

# Without the window the same start does change it, so the check above meant something.
rc=$(run_unattended /start)
[ "$(wallpaper_uri)" = "'file://$WORK/plain/red.png'" ] || fail "the wallpaper did not change afterwards"
echo "ok: nothing changed while the window was open"
