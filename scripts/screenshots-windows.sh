#!/usr/bin/env bash
# Regenerates docs/win32-main-window.png, docs/win32-schedule-dialog.png,
# docs/win32-album-editor.png, docs/win32-full-screen.png and, on a Western
# system, docs/win32-main-window-western.png: the Windows
# build's windows rendered under Wine on a private X server, in a Japanese
# locale with the Japanese fonts (fonts-noto-cjk) installed. Wine draws the
# window frames itself, as Windows would.
# Usage: scripts/screenshots-windows.sh [BUILD_DIR]   (default build-win32)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-win32}
tool="$build/tests/win32/win32_screenshots.exe"
[ -f "$tool" ] || { echo "no $tool: run scripts/build-windows.sh first" >&2; exit 1; }
# Wine draws the title-bar buttons with its Marlett font, which Debian ships
# in fonts-wine but Wine looks for only in the prefix's Fonts folder; without
# it the buttons show letters ("0 1 r").
marlett=/usr/share/wine/fonts/marlett.ttf
[ -f "$marlett" ] || { echo "no $marlett: apt-get install fonts-wine" >&2; exit 1; }
session=$(mktemp -d)
trap 'sh "$root/tests/win32/wine-session.sh" stop "$session"' EXIT
sh "$root/tests/win32/wine-session.sh" start "$session"
export HINATAMADO_WINE_SESSION=$session
cp "$marlett" "$session/prefix/drive_c/windows/Fonts/"
sh "$root/cmake/wine-run.sh" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null
mkdir -p "$root/docs"
out=$(WINEPREFIX="$session/prefix" /usr/lib/wine/winepath -w "$root/docs" 2>/dev/null || echo "Z:${root//\//\\}\\docs")
sh "$root/cmake/wine-run.sh" "$tool" "$out"
# The main window once more on a Western system (code page 1252).
HINATAMADO_WINE_LOCALE=en_US.UTF-8 sh "$root/cmake/wine-run.sh" "$tool" "$out"
