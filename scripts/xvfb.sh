# Sourced by every script that needs a private X server (bash or sh):
#   start_xvfb [SIZE [FOLDER]]  starts Xvfb with a screen of SIZE (WxHxDEPTH,
#                               default 640x480x24), its display number and
#                               log in FOLDER (default a new temporary one);
#                               exports DISPLAY and sets XVFB_PID.
#   start_xvfb_detached SIZE FOLDER
#                               the same in a session of its own, for a
#                               server that outlives the script starting it
#                               (the Wine session of a test run).
#   stop_xvfb                   ends the one XVFB_PID names.
# -displayfd picks a free display number, so parallel runs never collide;
# -noreset keeps a root-window wallpaper when the last client leaves.
XVFB_PID=

start_xvfb() { xvfb_launch "" "$@"; }
start_xvfb_detached() { xvfb_launch setsid "$@"; }

xvfb_launch() {
  local launcher=$1 size=${2:-640x480x24} folder=${3:-} waited=0
  [ -n "$folder" ] || folder=$(mktemp -d "${TMPDIR:-/tmp}/hinatamado-xvfb.XXXXXX")
  rm -f "$folder/display"
  # Nothing of the caller's standard streams stays open in the server, so a
  # caller reading them (ctest) is not kept waiting for it.
  $launcher Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$size" \
    3>"$folder/display" >"$folder/xvfb.log" 2>&1 </dev/null &
  XVFB_PID=$!
  until [ -s "$folder/display" ]; do
    sleep 0.02
    waited=$((waited + 1))
    if [ "$waited" -ge 500 ]; then
      echo "Xvfb did not start: $(cat "$folder/xvfb.log")" >&2
      return 1
    fi
  done
  export DISPLAY=":$(head -n1 "$folder/display")"
}

stop_xvfb() {
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  fi
}
