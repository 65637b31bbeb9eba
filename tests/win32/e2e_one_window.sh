#!/usr/bin/env bash
# One album manager window per settings file under Wine: a start while it is
# open brings that window to the foreground and ends with 0, also when two
# start at once.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

TITLE="ひなたまど 壁紙設定"
profile_write QOVA Groups "標準"
windows() { probe count "$TITLE" | tr -d '\r'; }

# Two starts in the same moment: one window; the other start ends with 0.
sh "$WINE_RUN" "$APP/hinatamado.exe" >"$WORK/first.log" 2>&1 &
first=$!
sh "$WINE_RUN" "$APP/hinatamado.exe" >"$WORK/second.log" 2>&1 &
second=$!
BACKGROUND+=("$first" "$second")
probe answer "$TITLE" none >/dev/null || fail "no album manager window: $(cat "$WORK/first.log" "$WORK/second.log")"
for _ in $(seq 150); do
  kill -0 "$first" 2>/dev/null && kill -0 "$second" 2>/dev/null || break
  sleep 0.2
done
if kill -0 "$first" 2>/dev/null; then shown=$first ended=$second; else shown=$second ended=$first; fi
kill -0 "$shown" 2>/dev/null || fail "both starts ended"
rc=0
wait "$ended" || rc=$?
[ "$rc" -eq 0 ] || fail "the start that found the window ended with $rc"
[ "$(windows)" = 1 ] || fail "$(windows) album manager windows"

# A later start, from a window in the foreground as a user starts it: it ends
# with 0 and the open window is in the foreground.
answer=$(probe start-over "$(win "$APP")\\hinatamado.exe" | tr -d '\r') || fail "the later start: $answer"
grep -qx 'exit=0' <<<"$answer" || fail "the later start: $answer"
grep -qxF "foreground=$TITLE" <<<"$answer" || fail "the open window did not come forward: $answer"
[ "$(windows)" = 1 ] || fail "$(windows) album manager windows"
kill -0 "$shown" 2>/dev/null || fail "the window's process ended"

# A minimised window comes back: restored, and in the foreground.
probe minimise "$TITLE" || fail "cannot minimise the album manager window"
[ "$(probe iconic "$TITLE" | tr -d '\r')" = 1 ] || fail "the window is not minimised"
answer=$(probe start-over "$(win "$APP")\\hinatamado.exe" | tr -d '\r') || fail "the start over a minimised window: $answer"
grep -qx 'exit=0' <<<"$answer" || fail "the start over a minimised window: $answer"
grep -qxF "foreground=$TITLE" <<<"$answer" || fail "the minimised window did not come forward: $answer"
[ "$(probe iconic "$TITLE" | tr -d '\r')" = 0 ] || fail "the window is still minimised"
[ "$(windows)" = 1 ] || fail "$(windows) album manager windows"

probe answer "$TITLE" close >/dev/null || fail "cannot close the album manager window"
PROGRAM_PID=$shown
wait_program
echo "ok"
