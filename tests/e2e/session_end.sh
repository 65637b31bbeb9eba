#!/usr/bin/env bash
# The end of a session: the album manager window stores what a close stores
# (the selected album, the start-up entry as its ticked box says), whether a
# session without a session manager ends it with SIGTERM or a session
# manager asks it to save before it ends the session.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
need xwininfo
unset SESSION_MANAGER
relax_sanitizers_for_qt_on_x11
start_xvfb
ENTRY="$XDG_CONFIG_HOME/autostart/ひなたまど.desktop"

# A ticked start-up box (its entry starts this program, in a shorter form
# than the store writes) and the selected album in a form the store writes
# otherwise.
prepare() {
  write_settings '[QOVA]' 'Groups=標準,旅行' 'Select=+1' '[標準]' '[旅行]'
  mkdir -p "$(dirname "$ENTRY")"
  printf '%s\n' '[Desktop Entry]' 'Type=Application' 'Name=ひなたまど' "Exec=$APP/hinatamado /start" >"$ENTRY"
}

# What a close stores. No user manager answers here, so the close says in
# a box that the timed changes cannot follow the schedules, and why.
prepare
open_window
"$PROBE" close hinatamado || fail "no window to close"
answer_box
window_end
grep -q "the next timed change is not scheduled" "$WORK/window.log" || fail "no line on standard error: $(cat "$WORK/window.log")"
[ "$WINDOW_RC" -eq 0 ] || fail "the closed window ended with $WINDOW_RC: $(cat "$WORK/window.log")"
grep -q $'^Select=1\r$' "$APP/QOVA.ini" || fail "the close stored no album: $(cat "$APP/QOVA.ini")"
grep -qx 'NoDisplay=true' "$ENTRY" || fail "the close did not renew the start-up entry: $(cat "$ENTRY")"
cp "$APP/QOVA.ini" "$WORK/closed.ini"
cp "$ENTRY" "$WORK/closed.desktop"

# SIGTERM stores the same, with no box: the session may end any moment.
prepare
open_window
kill -TERM "$WINDOW_PID"
window_end
[ "$WINDOW_RC" -eq 0 ] || fail "the window ended with $WINDOW_RC on SIGTERM: $(cat "$WORK/window.log")"
cmp -s "$APP/QOVA.ini" "$WORK/closed.ini" || fail "after SIGTERM the settings file holds: $(cat "$APP/QOVA.ini")"
[ -e "$ENTRY" ] || fail "after SIGTERM the start-up entry is gone"
cmp -s "$ENTRY" "$WORK/closed.desktop" || fail "after SIGTERM the start-up entry holds: $(cat "$ENTRY")"

# A session manager's request to save, as at the end of the session: the
# window stores and stays, until the session manager ends the session.
prepare
"$(dirname "$PROBE")/e2e_session_manager" "$WORK/session-manager" >"$WORK/session-manager.out" 2>&1 &
SESSION_MANAGER_PID=$!
STARTED_PIDS+=("$SESSION_MANAGER_PID")
wait_until "the session manager" test -s "$WORK/session-manager"
SESSION_MANAGER=$(cat "$WORK/session-manager") open_window
wait_until "the window to save" grep -qx saved "$WORK/session-manager.out"
kill -0 "$WINDOW_PID" 2>/dev/null || fail "the window ended when asked to save: $(cat "$WORK/window.log")"
cmp -s "$APP/QOVA.ini" "$WORK/closed.ini" || fail "after the request to save the settings file holds: $(cat "$APP/QOVA.ini")"
cmp -s "$ENTRY" "$WORK/closed.desktop" || fail "after the request to save the start-up entry holds: $(cat "$ENTRY")"
stop_window
echo "ok: SIGTERM and a session manager's request to save store as a close does"
