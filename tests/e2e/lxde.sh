#!/usr/bin/env bash
# LXDE with the real pcmanfm desktop on Xvfb: no desktop is one failure line,
# not a wait; with it every hostile name shows and comes back from its file.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
need pcmanfm xwininfo
export XDG_CURRENT_DESKTOP=LXDE

start_xvfb 640x480x24
make_hostile_pictures
expect_one_failure_line "LXDE's desktop is not running"

start_desktop() {
  pcmanfm --desktop --profile LXDE >"$WORK/pcmanfm.log" 2>&1 &
  DESKTOP_PID=$!
  STARTED_PIDS+=("$DESKTOP_PID")
  wait_until "pcmanfm's desktop window" desktop_window_up 640x480
  wait_until "pcmanfm's socket" compgen -G "$XDG_RUNTIME_DIR/pcmanfm-socket-*" >/dev/null
}
start_desktop

# The name pcmanfm keeps, followed through the link that stands for a name
# it would lose at the next login.
kept() {
  local name
  name=$(sed -n 's/^wallpaper=//p' "$XDG_CONFIG_HOME/pcmanfm/LXDE/desktop-items-0.conf")
  if [ -L "$name" ]; then readlink "$name"; else printf '%s' "$name"; fi
}
kept_is() { [ "$(kept)" = "$1" ]; }
for i in "${!HOSTILE_PATHS[@]}"; do
  apply_picture "${HOSTILE_PATHS[$i]}"
  wait_until "pcmanfm to keep ${HOSTILE_NAMES[$i]}" kept_is "${HOSTILE_PATHS[$i]}"
  wait_until "${HOSTILE_NAMES[$i]} on screen" shows 600 440 "${HOSTILE_COLOURS[$i]}"
done

# The next login: a name with a line break still shows.
newline=4
[[ ${HOSTILE_PATHS[$newline]} == *$'\n'* ]] || fail "the table changed"
apply_picture "${HOSTILE_PATHS[$newline]}"
wait_until "${HOSTILE_NAMES[$newline]} on screen" shows 600 440 "${HOSTILE_COLOURS[$newline]}"
kill "$DESKTOP_PID"
wait "$DESKTOP_PID" 2>/dev/null || true
rm -f "$XDG_RUNTIME_DIR"/pcmanfm-socket-*
start_desktop
wait_until "${HOSTILE_NAMES[$newline]} on screen after a restart" shows 600 440 "${HOSTILE_COLOURS[$newline]}"
# Phone pictures upright: pcmanfm gets an upright PNG copy of all four.
expect_phone_pictures_upright shows_near 640 480
nothing_executed
echo "ok: pcmanfm shows and keeps every picture, also after a restart, phone pictures upright"
