# Sourced by the scripts that need a private X server (bash):
#   start_xvfb [SIZE [FOLDER]]  starts Xvfb with a screen of SIZE (WxHxDEPTH,
#                               default 640x480x24), its display number and
#                               log in FOLDER (default a new temporary one);
#                               exports DISPLAY and sets XVFB_PID.
#   stop_xvfb                   ends it.
# -displayfd picks a free display number, so parallel runs never collide;
# -noreset keeps a root-window wallpaper when the last client leaves.
XVFB_PID=

start_xvfb() {
  local size=${1:-640x480x24} folder=${2:-} waited=0
  [ -n "$folder" ] || folder=$(mktemp -d "${TMPDIR:-/tmp}/hinatamado-xvfb.XXXXXX")
  rm -f "$folder/display"
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$size" 3>"$folder/display" 2>"$folder/xvfb.log" &
  XVFB_PID=$!
  until [ -s "$folder/display" ]; do
    sleep 0.1
    waited=$((waited + 1))
    if [ "$waited" -ge 100 ]; then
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
