#!/usr/bin/env bash
# Headless sway 1.7 with two outputs, one wide and one tall, each its own
# picture: through sway's own command and, as for any other wlroots
# compositor, through a swaybg of the program's own. Read back from the
# swaybg processes' arguments and from the screen.
set -euo pipefail
source "$(dirname "$0")/as_nobody.sh" "$@"
source "$(dirname "$0")/lib.sh"
need sway swaymsg swaybg grim convert

ours_pid() { [ -s "$XDG_RUNTIME_DIR/hinatamado/swaybg.pid" ] && cut -d' ' -f1 "$XDG_RUNTIME_DIR/hinatamado/swaybg.pid"; }
stop_ours() {
  local pid
  pid=$(ours_pid) || return 0
  [ "$(cat "/proc/$pid/comm" 2>/dev/null)" != swaybg ] || kill "$pid"
}
trap 'stop_ours; cleanup' EXIT

export WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=2
printf '%s\n' 'output HEADLESS-1 resolution 800x600 position 0 0' 'output HEADLESS-2 resolution 600x800 position 800 0' \
  'output * bg #000000 solid_color' >"$WORK/sway.config"
sway -c "$WORK/sway.config" >"$WORK/sway.log" 2>&1 &
STARTED_PIDS+=($!)
wait_until "sway's socket" compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*" >/dev/null
SWAYSOCK=$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*")
WAYLAND_DISPLAY=$(basename "$(compgen -G "$XDG_RUNTIME_DIR/wayland-*.lock")" .lock)
export SWAYSOCK WAYLAND_DISPLAY XDG_CURRENT_DESKTOP=sway
make_hostile_pictures
"$PROBE" picture "$PICTURES/wide.png" 80 60 '#00ff00'
"$PROBE" picture "$PICTURES/tall.png" 60 80 '#ffff00'

# The arguments of swaybg process `$1` after `-o NAME`: its picture, through
# the link that stands for a name sway would split.
picture_for() {
  local -a argv
  mapfile -d '' argv <"/proc/$1/cmdline"
  local i
  for i in "${!argv[@]}"; do
    [ "${argv[$i]}" = -o ] && [ "${argv[$((i + 1))]}" = "$2" ] && [ "${argv[$((i + 2))]}" = -i ] || continue
    if [ -L "${argv[$((i + 3))]}" ]; then readlink "${argv[$((i + 3))]}"; else printf '%s' "${argv[$((i + 3))]}"; fi
    return 0
  done
  return 1
}
shows_each() {  # PID PICTURE-OF-HEADLESS-1 PICTURE-OF-HEADLESS-2
  [ "$(picture_for "$1" HEADLESS-1)" = "$2" ] && [ "$(picture_for "$1" HEADLESS-2)" = "$3" ]
}
sway_shows_each() {
  local pid
  for pid in $(pgrep -u "$(id -u)" -x swaybg); do shows_each "$pid" "$@" && return 0; done
  return 1
}
screen_near() {
  grim "$WORK/screen.png" 2>/dev/null && near "$(convert "$WORK/screen.png" -format "#%[hex:p{$1,$2}]" info:)" "$3"
}

monitors=$("$PROBE" monitors)
[ "$monitors" = $'HEADLESS-1 0 0 800 600\nHEADLESS-2 800 0 600 800' ] || fail "sway's outputs are read as: $monitors"
"$PROBE" monitors "$PICTURES/wide.png" "$PICTURES/tall.png" >/dev/null || fail "the change of two outputs failed"
wait_until "sway's swaybg to show each output its picture" sway_shows_each "$PICTURES/wide.png" "$PICTURES/tall.png"
wait_until "the wide picture on the wide output" screen_near 400 300 '#00ff00'
wait_until "the tall picture on the tall output" screen_near 1100 400 '#ffff00'
# Every hostile name, two at a time, each on its own output.
for i in "${!HOSTILE_PATHS[@]}"; do
  j=$(((i + 1) % ${#HOSTILE_PATHS[@]}))
  "$PROBE" monitors "${HOSTILE_PATHS[$i]}" "${HOSTILE_PATHS[$j]}" >/dev/null || fail "the change of ${HOSTILE_NAMES[$i]} failed"
  wait_until "sway's swaybg to show ${HOSTILE_NAMES[$i]} and ${HOSTILE_NAMES[$j]}" \
    sway_shows_each "${HOSTILE_PATHS[$i]}" "${HOSTILE_PATHS[$j]}"
done
# A picture cut short is handed to no output.
head -c 100 "$PICTURES/wide.png" >"$PICTURES/cut.png"
! "$PROBE" monitors "$PICTURES/tall.png" "$PICTURES/cut.png" >/dev/null 2>"$WORK/stderr" || fail "a picture cut short was handed on"
grep -q "cut.png" "$WORK/stderr" || fail "the failure says: $(cat "$WORK/stderr")"
wait_until "the pictures before it to stay" sway_shows_each "${HOSTILE_PATHS[-1]}" "${HOSTILE_PATHS[0]}"

# Any other wlroots compositor: its outputs from wlr-randr, one swaybg of
# our own for both. Headless sway tells wlr-randr its outputs are off, so the
# outputs are stood in for by a wlr-randr that answers as it does for a real one.
if command -v wlr-randr >/dev/null; then
  mkdir -p "$WORK/bin"
  cat >"$WORK/bin/wlr-randr" <<'ANSWER'
#!/bin/sh
cat <<'LIST'
HEADLESS-1 "Headless output 1"
  Enabled: yes
  Modes:
    800x600 px, 60.000000 Hz (preferred, current)
  Position: 0,0
  Transform: normal
  Scale: 1.000000
HEADLESS-2 "Headless output 2"
  Enabled: yes
  Modes:
    600x800 px, 60.000000 Hz (current)
  Position: 800,0
  Transform: normal
  Scale: 1.000000
LIST
ANSWER
  chmod +x "$WORK/bin/wlr-randr"
  wlr-randr | grep -q '^HEADLESS-1 ' || fail "wlr-randr does not name sway's outputs: $(wlr-randr)"
  export XDG_CURRENT_DESKTOP=Wayfire
  unset SWAYSOCK
  PATH="$WORK/bin:$PATH" "$PROBE" monitors "$PICTURES/tall.png" "$PICTURES/wide.png" >/dev/null || fail "swaybg's change failed"
  ours_each() { local pid; pid=$(ours_pid) && shows_each "$pid" "$@"; }
  wait_until "our swaybg to show each output its picture" ours_each "$PICTURES/tall.png" "$PICTURES/wide.png"
  first=$(ours_pid)
  PATH="$WORK/bin:$PATH" "$PROBE" monitors "${HOSTILE_PATHS[2]}" "${HOSTILE_PATHS[4]}" >/dev/null || fail "swaybg's change failed"
  wait_until "our swaybg to show ${HOSTILE_NAMES[2]} and ${HOSTILE_NAMES[4]}" ours_each "${HOSTILE_PATHS[2]}" "${HOSTILE_PATHS[4]}"
  gone() { ! [ "$(cat "/proc/$first/comm" 2>/dev/null)" = swaybg ] || grep -q '^State:.*Z' "/proc/$first/status"; }
  wait_until "the earlier swaybg to end" gone
fi
nothing_executed
echo "ok: each of sway's two outputs shows its own picture, through sway and through a swaybg of our own"
