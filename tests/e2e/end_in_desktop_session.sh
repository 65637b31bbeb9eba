#!/usr/bin/env bash
# 終了 in a desktop session: under XFCE's own window manager and desktop,
# with xfconfd on the session bus, choosing another album and pressing 終了
# ends the window storing nothing, time after time, also when a request to
# close reaches the window right behind the press (the toolkit still hands
# out what it had read when it was asked to end); the close box, in the
# same session, stores the album chosen.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
need xfconf-query xfdesktop xfwm4
export XDG_CURRENT_DESKTOP=XFCE
relax_sanitizers_for_qt_on_x11

start_session_bus
start_xvfb 800x600x24
xfconf-query -c xfce4-desktop -p /desktop-icons/style --create -t int -s 0
xfwm4 --compositor=off >"$WORK/xfwm4.log" 2>&1 &
STARTED_PIDS+=($!)
xfdesktop >"$WORK/xfdesktop.log" 2>&1 &
STARTED_PIDS+=($!)
wait_until "xfdesktop's window" desktop_window_up 800x600
ENTRY="$XDG_CONFIG_HOME/autostart/ひなたまど.desktop"

prepare() {
  write_settings '[QOVA]' 'Groups=標準,旅行' 'Select=0' '[標準]' '[旅行]'
  mkdir -p "$(dirname "$ENTRY")"
  # The entry starts this program, so the switch is ticked as the window
  # opens and a close schedules the timed change (and says it cannot here).
  printf '%s\n' '[Desktop Entry]' 'Type=Application' 'Name=ひなたまど' "Exec=$APP/hinatamado /start" >"$ENTRY"
  cp "$APP/QOVA.ini" "$WORK/before.ini"
  cp "$ENTRY" "$WORK/before.desktop"
}
# The album selector has the focus as the window opens: Down chooses the
# second album, as a user's choice in its list does.
choose_second_album() {
  sleep 0.5
  "$PROBE" key Down || fail "no key to press"
}
# 終了 (Command5) is at 4440,4620 twips, 1215×375, 15 twips a pixel;
# `click-close` sends the close box's request in the same breath.
press_end() {
  "$PROBE" "$1" hinatamado $(((4440 + 1215 / 2) / 15)) $(((4620 + 375 / 2) / 15)) || fail "no window to click"
}

# After a press of 終了 the window ends by itself, and is told nothing more
# (a box asked after 終了 returns at once). A close that overtook the press
# on its way stores, as a close does, and then asks in its box, as no user
# manager answers here: that trial tells nothing about 終了 and is made
# again.
end_of_trial() {
  local tries=0
  until window_gone; do
    if "$PROBE" titled ひなたまど; then
      answer_box
      window_end
      return 1
    fi
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || fail "waited in vain for the window to end"
    sleep 0.1
  done
  window_end
}
window_gone() { ! kill -0 "$WINDOW_PID" 2>/dev/null || grep -q '^State:.*Z' "/proc/$WINDOW_PID/status"; }

trial=1 overtaken=0
while [ "$trial" -le 8 ]; do
  prepare
  open_window
  choose_second_album
  if [ $((trial % 2)) -eq 1 ]; then press_end click; else press_end click-close; fi
  if ! end_of_trial; then
    overtaken=$((overtaken + 1))
    [ "$overtaken" -lt 8 ] || fail "the close overtook the press of 終了 $overtaken times"
    continue
  fi
  [ "$WINDOW_RC" -eq 0 ] || fail "終了 ended the window with $WINDOW_RC in trial $trial: $(cat "$WORK/window.log")"
  cmp -s "$APP/QOVA.ini" "$WORK/before.ini" || fail "終了 stored in trial $trial: $(cat "$APP/QOVA.ini")"
  cmp -s "$ENTRY" "$WORK/before.desktop" || fail "終了 changed the start-up entry in trial $trial: $(cat "$ENTRY")"
  trial=$((trial + 1))
done

# The same choice and the close box store it: the key did choose the album.
prepare
open_window
choose_second_album
"$PROBE" close hinatamado || fail "no window to close"
answer_box  # no user manager answers here
window_end
grep -q $'^Select=1\r$' "$APP/QOVA.ini" || fail "the close stored no album: $(cat "$APP/QOVA.ini")"
echo "ok: 終了 under xfwm4 and xfdesktop stores nothing, a close stores the album chosen"
