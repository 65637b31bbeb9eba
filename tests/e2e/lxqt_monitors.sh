#!/usr/bin/env bash
# LXQt with the real pcmanfm-qt desktop on Xvfb with two RandR monitors, one
# wide and one tall: its one window over the screen stretches the picture
# composed of each monitor's own, of its size, so each shows on its monitor
# in the user's filling mode, here zoom.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
need pcmanfm-qt xwininfo xrandr
export XDG_CURRENT_DESKTOP=LXQt QT_QPA_PLATFORM=xcb

start_session_bus
start_xvfb 1400x800x24
xrandr --setmonitor WIDE 800/211x600/158+0+0 screen >/dev/null
xrandr --setmonitor TALL 600/158x800/211+800+0 none >/dev/null
make_hostile_pictures
"$PROBE" picture "$PICTURES/wide.png" 80 60 '#00ff00'
"$PROBE" picture "$PICTURES/tall.png" 60 80 '#ffff00'
settings="$XDG_CONFIG_HOME/pcmanfm-qt/lxqt/settings.conf"
mkdir -p "$(dirname "$settings")"
printf '[Desktop]\nWallpaperMode=zoom\nBgColor=#000000\n' >"$settings"
pcmanfm-qt --desktop --profile=lxqt >"$WORK/pcmanfm-qt.log" 2>&1 &
STARTED_PIDS+=($!)
wait_until "pcmanfm-qt's desktop window" desktop_window_up 1400x800

each_shows() {  # WIDE-COLOUR TALL-COLOUR
  shows_near 400 300 "$1" && shows_near 1100 400 "$2" && shows_near 1100 750 "$2" && shows_near 400 700 '#000000'
}
"$PROBE" monitors "$PICTURES/wide.png" "$PICTURES/tall.png" >/dev/null || fail "the change of two monitors failed"
wait_until "each monitor's picture on it" each_shows '#00ff00' '#ffff00'
kept=$("$PROBE" qsettings "$settings" Desktop/Wallpaper)
[[ $kept == "$HOME/.cache/hinatamado/spanned-"*.png ]] || fail "pcmanfm-qt keeps $kept"
[ "$("$PROBE" qsettings "$settings" Desktop/WallpaperMode)" = zoom ] || fail "the user's mode changed"
for i in "${!HOSTILE_PATHS[@]}"; do
  j=$(((i + 1) % ${#HOSTILE_PATHS[@]}))
  "$PROBE" monitors "${HOSTILE_PATHS[$i]}" "${HOSTILE_PATHS[$j]}" >/dev/null || fail "the change of ${HOSTILE_NAMES[$i]} failed"
  wait_until "${HOSTILE_NAMES[$i]} and ${HOSTILE_NAMES[$j]} on their monitors" each_shows "${HOSTILE_COLOURS[$i]}" "${HOSTILE_COLOURS[$j]}"
done
# A picture cut short is refused and the pictures shown stay.
head -c 100 "$PICTURES/tall.png" >"$PICTURES/cut.png"
! "$PROBE" monitors "$PICTURES/wide.png" "$PICTURES/cut.png" >/dev/null 2>"$WORK/stderr" || fail "a picture cut short was composed"
grep -q "^$PICTURES/cut.png: " "$WORK/stderr" || fail "the failure says: $(cat "$WORK/stderr")"
each_shows "${HOSTILE_COLOURS[-1]}" "${HOSTILE_COLOURS[0]}" || fail "a refused change changed the screen"
nothing_executed
echo "ok: pcmanfm-qt shows each monitor its own picture through the composed picture"
