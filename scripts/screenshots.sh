#!/bin/sh
# Regenerates docs/main-window.png, docs/schedule-dialog.png and
# docs/album-editor.png from a build: renders the windows on a private Xvfb
# server with the Japanese fonts (fonts-noto-cjk) installed.
# Usage: scripts/screenshots.sh BUILD_DIR
set -eu

build=${1:?usage: scripts/screenshots.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
tool="$build/tests/ui/ui_screenshots"
[ -x "$tool" ] || { echo "no $tool: build the ui_screenshots target first" >&2; exit 1; }

work=$(mktemp -d)
chmod 700 "$work"
mkdir -m 700 "$work/config" "$work/runtime"
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# -displayfd picks a free display number and writes it to the descriptor.
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
tries=0
while [ ! -s "$work/display" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || { cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.1
done
display=$(head -n 1 "$work/display")

mkdir -p "$root/docs"
env DISPLAY=":$display" QT_QPA_PLATFORM=xcb HOME="$work" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/runtime" LANG=ja_JP.UTF-8 "$tool" "$root/docs"
