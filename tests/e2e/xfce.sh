#!/usr/bin/env bash
# XFCE with the real xfconfd and xfdesktop: the first change, before
# xfdesktop has ever run, creates the backdrop it then shows; every hostile
# name comes back exactly from xfconf-query and shows on screen.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
need xfconf-query xfdesktop xfwm4 xwininfo
export XDG_CURRENT_DESKTOP=XFCE

start_session_bus
start_xvfb 640x480x24
make_hostile_pictures
# Xvfb's one RandR output is "screen"; before the window manager runs, its
# settings say how many workspaces it will make.
xfconf-query -c xfwm4 -p /general/workspace_count --create -t int -s 2
backdrop=/backdrop/screen0/monitorscreen/workspace0
stored() { xfconf-query -c xfce4-desktop -p "$backdrop/$1" 2>/dev/null; }
stored_is() { [ "$(stored last-image)" = "$1" ]; }

[ -z "$(xfconf-query -c xfce4-desktop -l 2>/dev/null)" ] || fail "the channel is not empty before the first change"
apply_picture "${HOSTILE_PATHS[0]}"
stored_is "${HOSTILE_PATHS[0]}" || fail "last-image is '$(stored last-image)' before xfdesktop ran"
second=$(xfconf-query -c xfce4-desktop -p /backdrop/screen0/monitorscreen/workspace1/last-image)
[ "$second" = "${HOSTILE_PATHS[0]}" ] || fail "the second workspace's last-image is '$second'"

# No icons over the picture. Without a window manager xfdesktop never maps
# its window.
xfconf-query -c xfce4-desktop -p /desktop-icons/style --create -t int -s 0
xfwm4 --compositor=off >"$WORK/xfwm4.log" 2>&1 &
STARTED_PIDS+=($!)
xfdesktop >"$WORK/xfdesktop.log" 2>&1 &
STARTED_PIDS+=($!)
wait_until "xfdesktop's window" desktop_window_up 640x480
wait_until "the first picture on screen" shows 600 440 "${HOSTILE_COLOURS[0]}"
stored_is "${HOSTILE_PATHS[0]}" || fail "xfdesktop replaced the picture with '$(stored last-image)'"

# Style 0 keeps a picture but shows only the colour.
wait_until "xfdesktop's image-style" stored image-style >/dev/null
xfconf-query -c xfce4-desktop -p "$backdrop/image-style" -s 0
for i in "${!HOSTILE_PATHS[@]}"; do
  [ "$i" -gt 0 ] || continue
  apply_picture "${HOSTILE_PATHS[$i]}"
  stored_is "${HOSTILE_PATHS[$i]}" || fail "last-image is '$(stored last-image)', not '${HOSTILE_PATHS[$i]}'"
  wait_until "${HOSTILE_NAMES[$i]} on screen" shows 600 440 "${HOSTILE_COLOURS[$i]}"
done
[ "$(stored image-style)" = 5 ] || fail "image-style is $(stored image-style), not a filling one"
# Phone pictures upright: xfdesktop turns the JPEG itself and gets a PNG copy of the WebP, HEIC and AVIF.
expect_phone_pictures_upright shows_near 640 480
nothing_executed
echo "ok: xfdesktop shows every picture, the first one set before it ran, phone pictures upright"
