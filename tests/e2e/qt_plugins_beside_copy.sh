#!/usr/bin/env bash
# A copy of the program in a folder anyone may write (sticky, as /tmp), where
# another user has left Qt plug-ins beside it, or a qt.conf that names a
# folder of theirs for Qt's plug-ins: the window opens and none of those
# plug-ins is ever loaded into the process.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
relax_sanitizers_for_qt_on_x11

PLUGINS="$(dirname "$PROBE")/plugins"
MARK="$WORK/loaded"
export HINATAMADO_TEST_PLUGIN_MARK="$MARK"
TITLE='ひなたまど 壁紙設定'

# plant FOLDER: the three plug-ins in the folders Qt looks in below FOLDER.
plant() {
  local kind folder
  for kind in Theme:platformthemes Platform:platforms ImageFormat:imageformats; do
    folder="$1/${kind#*:}"
    mkdir -p "$folder"
    cp "$PLUGINS/libe2e_plugin_${kind%%:*}.so" "$folder/libqmark.so"
  done
  # Run as root, the plug-ins are another user's, as in /tmp.
  if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then chown -R nobody "$1"; fi
}

chmod 1777 "$APP"
write_settings '[QOVA]' 'Groups=標準' 'Select=0'
start_xvfb
window_shown() { "$PROBE" stacking | grep -qxF "$TITLE"; }

# Each case: how the plug-ins are laid out beside the copy.
beside() { plant "$APP"; }
named_by_qt_conf() {
  plant "$WORK/theirs"
  printf '[Paths]\nPrefix=%s\nPlugins=%s\n' "$WORK/theirs" "$WORK/theirs" >"$APP/qt.conf"
}
for layout in beside named_by_qt_conf; do
  rm -rf "$APP/platformthemes" "$APP/platforms" "$APP/imageformats" "$APP/qt.conf" "$WORK/theirs" "$MARK"
  "$layout"
  (
    trap - EXIT
    exec env QT_QPA_PLATFORM=xcb "$APP/hinatamado" </dev/null >"$WORK/window.log" 2>&1
  ) &
  WINDOW_PID=$!
  STARTED_PIDS+=("$WINDOW_PID")
  wait_until "the window ($layout)" bash -c "'$PROBE' stacking | grep -qxF '$TITLE' || ! kill -0 $WINDOW_PID 2>/dev/null"
  [ ! -s "$MARK" ] || fail "$layout: the process loaded plug-ins from beside the program: $(tr '\n' ' ' <"$MARK")"
  kill -0 "$WINDOW_PID" 2>/dev/null || fail "$layout: the window ended: $(cat "$WORK/window.log")"
  window_shown || fail "$layout: no window"
  stop_window
  wait_until "the window to close ($layout)" bash -c "! '$PROBE' stacking | grep -qxF '$TITLE'"
done
echo "ok: no Qt plug-in from beside a copy of the program"
