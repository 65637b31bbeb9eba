#!/usr/bin/env bash
# LXQt with the real pcmanfm-qt desktop on Xvfb: no desktop is one failure
# line; a saved WallpaperMode=none still shows the picture; every hostile
# name comes back exactly from pcmanfm-qt's settings file.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
need pcmanfm-qt xwininfo
export XDG_CURRENT_DESKTOP=LXQt QT_QPA_PLATFORM=xcb

start_session_bus
start_xvfb 640x480x24
make_hostile_pictures
expect_one_failure_line "LXQt's desktop is not running"

settings="$XDG_CONFIG_HOME/pcmanfm-qt/lxqt/settings.conf"
mkdir -p "$(dirname "$settings")"
printf '[Desktop]\nWallpaperMode=none\nBgColor=#000000\n' >"$settings"
pcmanfm-qt --desktop --profile=lxqt >"$WORK/pcmanfm-qt.log" 2>&1 &
STARTED_PIDS+=($!)
wait_until "pcmanfm-qt's desktop window" desktop_window_up 640x480

kept_is() { [ "$("$PROBE" qsettings "$settings" Desktop/Wallpaper)" = "$1" ]; }
for i in "${!HOSTILE_PATHS[@]}"; do
  apply_picture "${HOSTILE_PATHS[$i]}"
  wait_until "pcmanfm-qt to keep ${HOSTILE_NAMES[$i]}" kept_is "${HOSTILE_PATHS[$i]}"
  wait_until "${HOSTILE_NAMES[$i]} on screen" shows 600 440 "${HOSTILE_COLOURS[$i]}"
done
# Phone pictures upright: pcmanfm-qt gets an upright PNG copy of all four.
expect_phone_pictures_upright shows_near 640 480
nothing_executed
echo "ok: pcmanfm-qt shows and keeps every picture, phone pictures upright"
