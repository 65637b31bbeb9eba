#!/usr/bin/env bash
# XFCE's backdrops of each monitor with the real xfconfd, and the real
# xfdesktop on Xvfb with two RandR monitors. xfdesktop 4.18 names a monitor
# by its RandR output and keeps no backdrop for a monitor without one (Xvfb
# has one output), so the keys of two monitors are read back from xfconfd
# as xfdesktop would name them on two outputs, and the screen where one of
# them is really shown.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
need xfconf-query xfdesktop xfwm4 xwininfo xrandr
export XDG_CURRENT_DESKTOP=XFCE

start_session_bus
start_xvfb 1400x800x24
xrandr --setmonitor WIDE 800/211x600/158+0+0 screen >/dev/null
xrandr --setmonitor TALL 600/158x800/211+800+0 none >/dev/null
make_hostile_pictures
"$PROBE" picture "$PICTURES/wide.png" 80 60 '#00ff00'
"$PROBE" picture "$PICTURES/tall.png" 60 80 '#ffff00'
xfconf-query -c xfwm4 -p /general/workspace_count --create -t int -s 2
image() { xfconf-query -c xfce4-desktop -p "/backdrop/screen0/monitor$1/workspace$2/last-image" 2>/dev/null; }

monitors=$("$PROBE" monitors)
[ "$monitors" = "screen 0 0 800 600" ] || fail "XFCE's monitors are read as: $monitors"

# Before xfdesktop has run: each monitor's backdrops on both workspaces are
# created with its own picture; a later change sets the ones there.
for i in "${!HOSTILE_PATHS[@]}"; do
  j=$(((i + 1) % ${#HOSTILE_PATHS[@]}))
  "$PROBE" xfce HDMI-1 "${HOSTILE_PATHS[$i]}" DP-2 "${HOSTILE_PATHS[$j]}" || fail "the change of ${HOSTILE_NAMES[$i]} failed"
  for w in 0 1; do
    [ "$(image HDMI-1 $w)" = "${HOSTILE_PATHS[$i]}" ] || fail "HDMI-1's workspace $w shows '$(image HDMI-1 $w)'"
    [ "$(image DP-2 $w)" = "${HOSTILE_PATHS[$j]}" ] || fail "DP-2's workspace $w shows '$(image DP-2 $w)'"
  done
done
# A picture cut short: refused before any backdrop changes.
head -c 100 "$PICTURES/tall.png" >"$PICTURES/cut.png"
! "$PROBE" xfce HDMI-1 "$PICTURES/wide.png" DP-2 "$PICTURES/cut.png" 2>"$WORK/stderr" || fail "a picture cut short was set"
grep -q "^$PICTURES/cut.png: " "$WORK/stderr" || fail "the failure says: $(cat "$WORK/stderr")"
[ "$(image HDMI-1 0)" = "${HOSTILE_PATHS[-1]}" ] || fail "a refused change set HDMI-1 to '$(image HDMI-1 0)'"
# Another monitor's backdrops are left as they are.
"$PROBE" xfce DP-2 "$PICTURES/tall.png"
[ "$(image HDMI-1 1)" = "${HOSTILE_PATHS[-1]}" ] || fail "HDMI-1 changed with DP-2: '$(image HDMI-1 1)'"
[ "$(image DP-2 1)" = "$PICTURES/tall.png" ] || fail "DP-2's workspace 1 shows '$(image DP-2 1)'"

# The real desktop: the monitor it names shows its own picture.
xfconf-query -c xfce4-desktop -p /desktop-icons/style --create -t int -s 0
xfwm4 --compositor=off >"$WORK/xfwm4.log" 2>&1 &
STARTED_PIDS+=($!)
xfdesktop >"$WORK/xfdesktop.log" 2>&1 &
STARTED_PIDS+=($!)
wait_until "xfdesktop's window over the monitor it names" desktop_window_up 800x600
"$PROBE" monitors "$PICTURES/wide.png" >/dev/null || fail "the change of the monitor xfdesktop names failed"
[ "$(image screen 0)" = "$PICTURES/wide.png" ] || fail "the screen's backdrop shows '$(image screen 0)'"
wait_until "the wide picture on its monitor" shows_near 400 300 '#00ff00'
nothing_executed
echo "ok: each XFCE monitor's backdrops take its own picture; xfdesktop shows the one it names"
