#!/usr/bin/env bash
# The timed run that /start schedules with the start-up switch on, read back
# from the Task Scheduler by a second process: the program, "/follow", its
# folder and the hour at which its picture becomes eligible; and removed
# when the switch is cleared.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

# Task Scheduler answers only while its service runs.
sh "$WINE_RUN" net start Schedule >/dev/null 2>&1 || true

# Wine's local time is this machine's. The picture becomes eligible at the
# next whole hour; not too close to it, so that the hour cannot turn while
# the program runs.
while [ "$(date +%-M)" -ge 58 ]; do sleep 10; done
next=$(date -d "$(date +%Y-%m-%d\ %H:00) 1 hour" '+%Y-%m-%d %H:%M')
hour=$(date -d "$next" +%-H)

PICTURES="$WORK/写真"
mkdir -p "$PICTURES"
write_bmp "$PICTURES/朝.bmp"
profile_write QOVA Select 0
profile_write 標準 1 "$(win "$PICTURES")\\朝.bmp<<,$hour-$hour,"

startup=$(probe startup-folder | tr -d '\r') || fail "no Startup folder"
startup_here="$HINATAMADO_WINE_SESSION/prefix/drive_c/${startup#C:\\}"
startup_here=${startup_here//\\//}
mkdir -p "$startup_here"
: >"$startup_here/ひなたまど.lnk"  # the start-up switch is on
# The window's SaveState, from the program's folder: it clears the switch.
cp "$PROBE" "$APP/probe.exe"
clear_switch() { (cd "$APP" && sh "$WINE_RUN" "$APP/probe.exe" save-state 0 0); }
trap 'clear_switch >/dev/null 2>&1 || true; rm -f "$startup_here/ひなたまど.lnk"; cleanup' EXIT

folder=$(win "$APP")
# The timed runs of this program's folder: other tests of the same Wine
# session may leave theirs for their own folders.
own_tasks() {
  probe follow-tasks | tr -d '\r' | PROGRAM="program=$folder\\hinatamado.exe" awk '
    /^scheduler=/ { if (mine) printf "%s", block; block = ""; mine = 0 }
    { block = block $0 "\n"; if ($0 == ENVIRON["PROGRAM"]) mine = 1 }
    END { if (mine) printf "%s", block }'
}
rc=$(run_program /start)
[ "$rc" = 0 ] || fail "/start ended with $rc: $(cat "$WORK/program.log")"
tasks=$(own_tasks)
# Wine's Task Scheduler 2.0 keeps no time trigger: the 1.0 work item.
expected="scheduler=1.0
name=$(sed -n 's/^name=//p' <<<"$tasks" | head -n1)
program=$folder\\hinatamado.exe
arguments=/follow
working=$folder\\
start=$next once"
[ "$tasks" = "$expected" ] || fail "the timed run:
expected:
$expected
got:
$tasks"

# Clearing the switch removes it.
clear_switch || fail "save-state failed"
tasks=$(own_tasks)
[ -z "$tasks" ] || fail "still scheduled: $tasks"

# Wine starts the work item with "/follow" alone as its command line: that
# is still a timed run (which schedules the next), not the window.
: >"$startup_here/ひなたまど.lnk"
probe run-as-task "$(win "$APP")\\hinatamado.exe" /follow || fail "the timed run as Wine starts it"
[ "$(own_tasks)" = "$expected" ] || fail "the timed run scheduled no next run"
clear_switch || fail "save-state failed"
echo "ok"
