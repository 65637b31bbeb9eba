#!/usr/bin/env bash
# Regenerates the screenshots in docs/ from a build: the main window with a
# long Japanese path, the schedule dialog, the album editor, the クリア box and
# the file dialog, at 100 % and at 200 % (names ending in -200), in a Japanese
# session on a private Xvfb server with a window manager (openbox) so the
# title bars show, and the Japanese fonts (fonts-noto-cjk).
# Not part of the tests; needs openbox besides what scripts/setup.sh installs
# (apt-get install --no-install-recommends openbox).
# Usage: scripts/screenshots.sh BUILD_DIR
set -eu

build=${1:?usage: scripts/screenshots.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
tool="$build/tests/ui/qt/ui_screenshots"
[ -x "$tool" ] || { echo "no $tool: build the ui_screenshots target first" >&2; exit 1; }
command -v openbox >/dev/null || { echo "no openbox: apt-get install --no-install-recommends openbox" >&2; exit 1; }

work=$(mktemp -d)
chmod 700 "$work"
mkdir -m 700 "$work/config" "$work/runtime"
. "$root/scripts/xvfb.sh"
wm=
stop_wm() {
    if [ -n "$wm" ]; then
        kill "$wm" 2>/dev/null || true
        wait "$wm" 2>/dev/null || true
        wm=
    fi
}
cleanup() {
    stop_wm
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
start_xvfb 2048x1536x24 "$work"

# Title bars drawn by openbox in the Japanese font, at the scale of the run,
# with the window's icon, its title and a close box: the windows have no
# minimise or maximise button.
start_wm() {
    local size=$1
    cat >"$work/rc.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme>
    <name>Clearlooks</name>
    <titleLayout>NLC</titleLayout>
    <font place="ActiveWindow"><name>Noto Sans CJK JP</name><size>$size</size><weight>bold</weight></font>
    <font place="InactiveWindow"><name>Noto Sans CJK JP</name><size>$size</size><weight>bold</weight></font>
  </theme>
  <desktops><number>1</number></desktops>
</openbox_config>
XML
    HOME="$work" XDG_CONFIG_HOME="$work/config" openbox --sm-disable --config-file "$work/rc.xml" \
        >"$work/openbox.log" 2>&1 &
    wm=$!
    local waited=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        sleep 0.1
        waited=$((waited + 1))
        [ "$waited" -lt 100 ] || { echo "openbox did not start: $(cat "$work/openbox.log")" >&2; return 1; }
    done
}

mkdir -p "$root/docs"
for scale in 1 2; do
    suffix=
    [ "$scale" = 1 ] || suffix=-$((scale * 100))
    start_wm $((9 * scale))
    env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" HOME="$work" XDG_CONFIG_HOME="$work/config" \
        XDG_RUNTIME_DIR="$work/runtime" LANG=ja_JP.UTF-8 LANGUAGE=ja "$tool" "$root/docs" "$suffix"
    stop_wm
done
