#!/usr/bin/env bash
# hinatamado.exe /start with a JPEG, against an Active Desktop object that
# records what the program asks of it, in order, with the question box
# answered Yes and No.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

# Wine's class lookup does not see per-user classes, so the shell's own
# registration is pointed at the recorder for this test and back afterwards.
SERVER='HKLM\Software\Classes\CLSID\{75048700-EF1F-11D0-9888-006097DEACF9}\InprocServer32'
register() { sh "$WINE_RUN" reg add "$SERVER" /ve /d "$1" /f >/dev/null || fail "cannot register $1"; }
trap 'register "C:\\windows\\system32\\shell32.dll"; cleanup' EXIT
cp "$RECORDER" "$WORK/recorder.dll"
register "$(win "$WORK/recorder.dll")"

PICTURES="$WORK/写真"
mkdir -p "$PICTURES"
write_jpeg "$PICTURES/桜 の 花.jpg"
P=$(win "$PICTURES")
profile_write QOVA Groups "標準"
profile_write 標準 1 "$P\\桜 の 花.jpg"

LOG="$WORK/calls.log"
export HINATAMADO_RECORDING_LOG
HINATAMADO_RECORDING_LOG=$(win "$LOG")

# CASE components answer: the calls the object sees, the question included.
check_calls() {
  local components=$1 answer=$2 expected=$3
  rm -f "$LOG"
  export HINATAMADO_RECORDING_COMPONENTS=$components
  if [ "$answer" = none ]; then
    rc=$(run_program /start)
    [ "$rc" = 0 ] || fail "/start ended with $rc"
  else
    start_program /start
    box=$(probe answer ひなたまど "$answer" "$HINATAMADO_RECORDING_LOG" | tr -d '\r') || fail "no question box"
    grep -q 'ActiveDesktopが有効になっていません。' <<<"$box" || fail "the question says: $box"
    wait_program
  fi
  local calls
  calls=$(cat "$LOG" 2>/dev/null || true)
  [ "$calls" = "$expected" ] || fail "components $components, answer $answer:
expected:
$expected
got:
$calls"
}

WALLPAPER="SetWallpaper $P\\桜 の 花.jpg 0"
check_calls 1 none "CreateInstance
GetDesktopItemOptions size=12 0
$WALLPAPER
ApplyChanges 7
Release"
check_calls 0 7 "CreateInstance
GetDesktopItemOptions size=12 0
question
$WALLPAPER
ApplyChanges 7
Release"
check_calls 0 6 "CreateInstance
GetDesktopItemOptions size=12 0
question
SetDesktopItemOptions enable=1 active=1 0
ApplyChanges 7
$WALLPAPER
ApplyChanges 7
Release"
echo "ok"
