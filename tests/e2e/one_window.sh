#!/usr/bin/env bash
# One album manager window per settings file: a start while it is open brings
# that window to the front and ends with 0, also when two start at once.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
# A failure shows what the starts said.
fail() {
  local log
  echo "FAIL: $*" >&2
  for log in "$WORK"/*.log; do echo "--- $(basename "$log"):" >&2; cat "$log" >&2; done
  exit 1
}

start_xvfb
write_settings '[QOVA]' 'Groups=標準' 'Select=0'
TITLE='ひなたまど 壁紙設定'
windows_titled() { "$PROBE" stacking | grep -cxF "$TITLE" || true; }
top_window() { "$PROBE" stacking | tail -n1; }
shown_windows() { [ "$(windows_titled)" -eq "$1" ]; }

# start_on_display PROGRAM NAME: the window on the X server; its process id
# in PIDS[NAME]. The subshell forgets the cleanup, which is the script's
# alone, and becomes the program. In the sanitized run the keyboard library
# of Qt's X11 plugin copies names with strndup from buffers without a final
# NUL, which is allowed and which the strict string check takes for an
# overflow.
declare -A PIDS
start_on_display() {
  (
    trap - EXIT
    sanitizer=${ASAN_OPTIONS:-}
    export ASAN_OPTIONS=${sanitizer/strict_string_checks=1/strict_string_checks=0} QT_QPA_PLATFORM=xcb
    exec "$1" </dev/null >"$WORK/$2.log" 2>&1
  ) &
  PIDS[$2]=$!
  STARTED_PIDS+=("$!")
}
running() { kill -0 "${PIDS[$1]}" 2>/dev/null; }
# RC: the exit code of a start that has ended or ends within 10 s. Its
# number may then be another process's: the cleanup leaves it alone.
await_exit() {
  RC=0
  wait_until "start $1 to end" bash -c "! kill -0 ${PIDS[$1]} 2>/dev/null"
  wait "${PIDS[$1]}" || RC=$?
  local kept=() pid
  for pid in "${STARTED_PIDS[@]}"; do [ "$pid" = "${PIDS[$1]}" ] || kept+=("$pid"); done
  STARTED_PIDS=("${kept[@]}")
}

# Two starts in the same moment: one of them shows the window, the other ends.
start_on_display "$APP/hinatamado" first
start_on_display "$APP/hinatamado" second
wait_until "the window" shown_windows 1
wait_until "one start to end" bash -c "! kill -0 ${PIDS[first]} 2>/dev/null || ! kill -0 ${PIDS[second]} 2>/dev/null"
if running first; then shown=first ended=second; else shown=second ended=first; fi
await_exit "$ended"
[ "$RC" -eq 0 ] || fail "the start that found the window ended with $RC: $(cat "$WORK/$ended.log")"
running "$shown" || fail "the window's process ended: $(cat "$WORK/$shown.log")"
shown_windows 1 || fail "$(windows_titled) windows instead of one"

# Another window over it; a later start brings the program's window back on top.
(trap - EXIT; exec "$PROBE" cover cover >"$WORK/cover.log" 2>&1) &
STARTED_PIDS+=("$!")
wait_until "the covering window" grep -q ready "$WORK/cover.log"
[ "$(top_window)" = cover ] || fail "the covering window is not on top: $("$PROBE" stacking)"
start_on_display "$APP/hinatamado" later
await_exit later
[ "$RC" -eq 0 ] || fail "the later start ended with $RC: $(cat "$WORK/later.log")"
wait_until "the window on top" bash -c "[ \"\$('$PROBE' stacking | tail -n1)\" = '$TITLE' ]"
shown_windows 1 || fail "$(windows_titled) windows instead of one"
running "$shown" || fail "the window's process ended"

# The program beside another settings file has a window of its own.
mkdir -p "$WORK/other"
cp "$APP/hinatamado" "$WORK/other/hinatamado"
start_on_display "$WORK/other/hinatamado" other
wait_until "the other settings file's window" shown_windows 2
running other || fail "the start beside another settings file ended: $(cat "$WORK/other.log")"
echo "ok: one window per settings file, brought to the front"
