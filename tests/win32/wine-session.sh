#!/bin/sh
# One Wine session for a test run: `wine-session.sh start|stop SESSION_DIR`.
# start: an X server of its own (Wine must see a display when the prefix is
# made, or no window of a later run is ever visible), a persistent wineserver
# and a fresh prefix. stop: ends both and removes the session.
set -eu
action=${1:?start or stop}
session=${2:?session folder}
. "$(dirname "$0")/../../scripts/xvfb.sh"
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=wineserver

stop() {
  if [ -d "$session/prefix" ]; then
    WINEPREFIX="$session/prefix" "$wineserver" -k >/dev/null 2>&1 || true
    WINEPREFIX="$session/prefix" "$wineserver" -w >/dev/null 2>&1 || true
  fi
  if [ -s "$session/xvfb.pid" ]; then
    XVFB_PID=$(cat "$session/xvfb.pid")
    stop_xvfb
  fi
  rm -rf "$session"
}

case $action in
stop) stop ;;
start)
  stop
  mkdir -p "$session"
  start_xvfb_detached 1280x1024x24 "$session" || exit 1
  echo "$XVFB_PID" >"$session/xvfb.pid"
  export WINEPREFIX="$session/prefix"
  export WINEDEBUG=-all LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8
  # A persistent server keeps the prefix's temporary system parameters (the
  # wallpaper of this logon) between the programs of one test run.
  mkdir -p "$WINEPREFIX"
  setsid "$wineserver" -p >"$session/wineserver.log" 2>&1 </dev/null
  /usr/lib/wine/wine64 wineboot -i >"$session/wineboot.log" 2>&1 </dev/null
  # Services started while the prefix is made stay stuck (the Task
  # Scheduler's never starts): the made prefix is booted once more, then the
  # Task Scheduler started for the timed runs.
  "$wineserver" -k >/dev/null 2>&1 || true
  "$wineserver" -w >/dev/null 2>&1 || true
  setsid "$wineserver" -p >>"$session/wineserver.log" 2>&1 </dev/null
  /usr/lib/wine/wine64 wineboot >>"$session/wineboot.log" 2>&1 </dev/null
  /usr/lib/wine/wine64 net start Schedule >>"$session/wineboot.log" 2>&1 </dev/null
  # Otherwise Wine checks for an update of the prefix on every start.
  echo disable >"$WINEPREFIX/.update-timestamp"
  ;;
*) echo "start or stop" >&2; exit 2 ;;
esac
