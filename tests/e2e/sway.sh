#!/usr/bin/env bash
# sway 1.7, headless, run as an unprivileged user (it refuses root): sway's
# own route and, as for any other wlroots compositor, a swaybg of the
# program's own. What was set is read from the swaybg processes' arguments.
set -euo pipefail
source "$(dirname "$0")/as_nobody.sh" "$@"
source "$(dirname "$0")/lib.sh"
need sway swaymsg swaybg

ours_pid() { [ -s "$XDG_RUNTIME_DIR/hinatamado/swaybg.pid" ] && cut -d' ' -f1 "$XDG_RUNTIME_DIR/hinatamado/swaybg.pid"; }
stop_ours() {
  local pid
  pid=$(ours_pid) || return 0
  [ "$(cat "/proc/$pid/comm" 2>/dev/null)" != swaybg ] || kill "$pid"
}
trap 'stop_ours; cleanup' EXIT

export WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman
printf 'output * bg #000000 solid_color\n' >"$WORK/sway.config"
sway -c "$WORK/sway.config" >"$WORK/sway.log" 2>&1 &
SWAY_PID=$!
STARTED_PIDS+=("$SWAY_PID")
wait_until "sway's socket" compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*" >/dev/null
SWAYSOCK=$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*")
SWAY_SOCKET=$SWAYSOCK
WAYLAND_DISPLAY=$(basename "$(compgen -G "$XDG_RUNTIME_DIR/wayland-*.lock")" .lock)
export SWAYSOCK WAYLAND_DISPLAY
make_hostile_pictures

# The picture given to swaybg process `$1`, through the link that stands for
# a name sway would split.
picture_of() {
  local -a argv
  mapfile -d '' argv <"/proc/$1/cmdline"
  local i
  for i in "${!argv[@]}"; do
    [ "${argv[$i]}" = -i ] || continue
    if [ -L "${argv[$((i + 1))]}" ]; then readlink "${argv[$((i + 1))]}"; else printf '%s' "${argv[$((i + 1))]}"; fi
    return 0
  done
  return 1
}
sway_shows() {
  local pid
  for pid in $(pgrep -u "$(id -u)" -x swaybg); do
    [ "$(picture_of "$pid")" = "$1" ] && return 0
  done
  return 1
}
ours_shows() {
  local pid
  pid=$(ours_pid) || return 1
  [ "$(cat "/proc/$pid/comm")" = swaybg ] && [ "$(picture_of "$pid")" = "$1" ]
}

export XDG_CURRENT_DESKTOP=sway
for i in "${!HOSTILE_PATHS[@]}"; do
  apply_picture "${HOSTILE_PATHS[$i]}"
  wait_until "sway's swaybg to show ${HOSTILE_NAMES[$i]}" sway_shows "${HOSTILE_PATHS[$i]}"
done

# Phone pictures: swaybg shows a JPEG as stored and reads no WebP, HEIC or
# AVIF, so it is handed an upright PNG copy; grim reads the screen (1280x720, headless
# sway's own size).
screen_near() {
  grim "$WORK/screen.png" 2>/dev/null && near "$(convert "$WORK/screen.png" -format "#%[hex:p{$1,$2}]" info:)" "$3"
}
need grim convert
expect_phone_pictures_upright screen_near 1280 720
[ "$(compgen -G "$HOME/.cache/hinatamado/upright-*.png" | wc -l)" -eq 4 ] || fail "not one copy per picture"

# Any other wlroots compositor: the same sway, unnamed and without its socket.
export XDG_CURRENT_DESKTOP=Wayfire
unset SWAYSOCK
previous=
for i in "${!HOSTILE_PATHS[@]}"; do
  apply_picture "${HOSTILE_PATHS[$i]}"
  wait_until "our swaybg to show ${HOSTILE_NAMES[$i]}" ours_shows "${HOSTILE_PATHS[$i]}"
  if [ -n "$previous" ]; then
    gone() { ! [ "$(cat "/proc/$previous/comm" 2>/dev/null)" = swaybg ] || grep -q '^State:.*Z' "/proc/$previous/status"; }
    wait_until "the earlier swaybg to end" gone
  fi
  previous=$(ours_pid)
done
# sway's own and ours; the ended ones may stay zombies where nobody reaps.
running=$(ps -u "$(id -u)" -o stat=,comm= | awk '$1 !~ /Z/ && $2 == "swaybg"' | wc -l)
[ "$running" -eq 2 ] || fail "$running swaybg processes run: $(pgrep -a -x swaybg)"
nothing_executed

# The album manager window on Wayland alone (no Xwayland): it opens through
# Qt's Wayland plug-in, carries the desktop entry's name as its app_id, and
# is drawn.
need grim identify
QT_QPA_PLATFORM=wayland "$APP/hinatamado" </dev/null >"$WORK/window.log" 2>&1 &
WINDOW_PID=$!
STARTED_PIDS+=("$WINDOW_PID")
window_shown() {
  kill -0 "$WINDOW_PID" 2>/dev/null || fail "the window ended: $(cat "$WORK/window.log")"
  swaymsg -s "$SWAY_SOCKET" -t get_tree | grep -q '"app_id": "hinatamado"'
}
wait_until "the window on sway" window_shown
sleep 0.5
grim "$WORK/window.png" || fail "grim could not take the screen"
colours=$(identify -format '%k' "$WORK/window.png")
[ "$colours" -gt 16 ] || fail "the screen shows $colours colours: the window is not drawn"
stop_window
echo "ok: sway and a swaybg of our own show every picture, phone pictures upright; the window opens on Wayland ($colours colours)"
