#!/usr/bin/env bash
# A picture for each monitor under Wine: `e2e_monitors.sh … RECORDER_DLL
# WALLPAPER_RECORDER_DLL`. Wine has no desktop wallpaper object, so /start
# with `Monitors=1` sets one picture for every monitor, as without the
# switch, silently and with status 0. In the object's place a recording one
# (registered as the shell's would be) shows what a second process asks of
# it through the program's own code, and that the switch off never asks.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
WALLPAPER_RECORDER=$5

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

# Wine's own: no object, and why (the class is not registered).
none=$(probe desktop-wallpaper | tr -d '\r')
[[ "$none" == "none: CoCreateInstance(DesktopWallpaper): "*"(0x80040154)" ]] || fail "Wine's object: $none"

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

# The recording object in the place of the shell's, for the rest of the run.
SERVER='HKLM\Software\Classes\CLSID\{C2CF3110-460E-4FC1-B9D0-8A1C0C9CC4BD}'
unregister() { sh "$WINE_RUN" reg delete "$SERVER" /f >/dev/null 2>&1 || true; }
trap 'unregister; cleanup' EXIT
cp "$WALLPAPER_RECORDER" "$WORK/wallpaper-recorder.dll"
sh "$WINE_RUN" reg add "$SERVER\\InprocServer32" /ve /d "$(win "$WORK/wallpaper-recorder.dll")" /f >/dev/null ||
  fail "cannot register the recorder"
sh "$WINE_RUN" reg add "$SERVER\\InprocServer32" /v ThreadingModel /d Apartment /f >/dev/null
LOG="$WORK/calls.log"
export HINATAMADO_RECORDING_LOG HINATAMADO_RECORDING_MONITORS HINATAMADO_RECORDING_REFUSED=
HINATAMADO_RECORDING_LOG=$(win "$LOG")
WIDE='\\?\DISPLAY#GSM5B09#4&2b1f0c2&0&UID4352#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}'
GONE='\\?\DISPLAY#ACR0001#4&2b1f0c2&0&UID4354#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}'
TALL='\\?\DISPLAY#DEL41A6#4&2b1f0c2&0&UID4353#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}'
HINATAMADO_RECORDING_MONITORS="$WIDE=0,0,2560,1440;$GONE=detached;$TALL=-1080,-480,0,1440"

expect_calls() {
  local calls
  calls=$(cat "$LOG" 2>/dev/null || true)
  [ "$calls" = "$1" ] || fail "$2:
expected:
$1
got:
$calls"
}

# The attached monitors and their places, and each its own picture.
rm -f "$LOG"
out=$(probe desktop-wallpaper 0 "$P\\横長 の 海.bmp" 1 "$P\\縦長 の 塔.jpg" | tr -d '\r')
[ "$out" = "monitor $WIDE 0,0,2560,1440
monitor $TALL -1080,-480,0,1440
applied" ] || fail "the probe says: $out"
MONITORS="CreateInstance
GetMonitorDevicePathCount
GetMonitorDevicePathAt 0
GetMonitorRECT $WIDE
GetMonitorDevicePathAt 1
GetMonitorRECT $GONE
GetMonitorDevicePathAt 2
GetMonitorRECT $TALL"
expect_calls "$MONITORS
GetWallpaper $WIDE
SetWallpaper $WIDE $P\\横長 の 海.bmp
GetWallpaper $TALL
SetWallpaper $TALL $P\\縦長 の 塔.jpg
Release" "a picture for each monitor"

# A refused monitor is named and fails the change; the one before it is
# given back what it had (nothing here, so nothing).
rm -f "$LOG"
HINATAMADO_RECORDING_REFUSED=$TALL
out=$(probe desktop-wallpaper 0 "$P\\横長 の 海.bmp" 1 "$P\\縦長 の 塔.jpg" | tr -d '\r')
grep -qF "failed: IDesktopWallpaper::SetWallpaper: " <<<"$out" || fail "a refused monitor: $out"
grep -qF "$P\\縦長 の 塔.jpg on $TALL" <<<"$out" || fail "a refused monitor is not named: $out"
HINATAMADO_RECORDING_REFUSED=

# A damaged picture for one monitor: nothing is set at all.
head -c 290 "$PICTURES/縦長 の 塔.jpg" >"$PICTURES/途中まで.jpg"
rm -f "$LOG"
out=$(probe desktop-wallpaper 0 "$P\\横長 の 海.bmp" 1 "$P\\途中まで.jpg" | tr -d '\r')
grep -qF "refused: $P\\途中まで.jpg: the picture's data is cut short or corrupt" <<<"$out" || fail "damaged: $out"
expect_calls "$MONITORS
Release" "a damaged picture for one monitor"

# The logon change with the switch on: each attached monitor its own
# picture of the album, the two different, through the program's own
# choice; the detached one is given nothing.
profile_write QOVA Select 0
rm -f "$LOG"
rc=$(run_program /start)
[ "$rc" = 0 ] || fail "/start with Monitors=1 and the object ended with $rc: $(cat "$WORK/program.log")"
set_on() {
  local line
  line=$(grep -F "SetWallpaper $1 " "$LOG" || true)
  echo "${line#"SetWallpaper $1 "}"
}
wide=$(set_on "$WIDE")
tall=$(set_on "$TALL")
for shown in "$wide" "$tall"; do
  case $shown in
  "$P\\横長 の 海.bmp" | "$P\\縦長 の 塔.jpg") ;;
  *) fail "/start set '$shown' on a monitor: $(cat "$LOG")" ;;
  esac
done
[ "$wide" != "$tall" ] || fail "both monitors got $wide"
! grep -qF "SetWallpaper $GONE" "$LOG" || fail "the detached monitor was given a picture"

# The switch off never asks for the object: one picture for all, as ever.
profile_write QOVA Monitors 0
profile_write QOVA Select 0
for round in 1 2; do
  rm -f "$LOG"
  probe set-wallpaper "$SENTINEL"
  rc=$(run_program /start)
  [ "$rc" = 0 ] || fail "/start with Monitors=0 ended with $rc: $(cat "$WORK/program.log")"
  [ "$(wallpaper)" != "$SENTINEL" ] || fail "round $round: nothing was set with Monitors=0"
  expect_calls "" "the switch off"
done
echo "ok"
