#!/usr/bin/env bash
# Regenerates docs/main-window.png, docs/schedule-dialog.png and
# docs/album-editor.png from a build: renders the windows on a private Xvfb
# server with the Japanese fonts (fonts-noto-cjk) installed.
# Usage: scripts/screenshots.sh BUILD_DIR
set -eu

build=${1:?usage: scripts/screenshots.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
tool="$build/tests/ui/qt/ui_screenshots"
[ -x "$tool" ] || { echo "no $tool: build the ui_screenshots target first" >&2; exit 1; }

work=$(mktemp -d)
chmod 700 "$work"
mkdir -m 700 "$work/config" "$work/runtime"
. "$root/scripts/xvfb.sh"
cleanup() {
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
start_xvfb 1024x768x24 "$work"

mkdir -p "$root/docs"
env QT_QPA_PLATFORM=xcb HOME="$work" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/runtime" LANG=ja_JP.UTF-8 "$tool" "$root/docs"
