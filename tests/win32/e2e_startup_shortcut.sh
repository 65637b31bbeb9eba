#!/usr/bin/env bash
# The start-up shortcut that SaveState writes in the real Startup folder,
# loaded back by a second process through IShellLinkW, for a program in a
# Japanese folder with blanks; and removed again.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

TOOL_DIR="$WORK/スタート アップ テスト"
mkdir -p "$TOOL_DIR" "$WORK/current"
cp "$PROBE" "$TOOL_DIR/壁紙 ツール.exe"
tool() { (cd "$WORK/current" && sh "$WINE_RUN" "$TOOL_DIR/壁紙 ツール.exe" "$@"); }

startup=$(probe startup-folder | tr -d '\r') || fail "no Startup folder"
link="$startup\\ひなたまど.lnk"

tool save-state 1 1 || fail "save-state failed"
fields=$(probe link "$link" | tr -d '\r') || fail "no shortcut at $link"
folder=$(win "$TOOL_DIR")
expected="target=$folder\\壁紙 ツール.exe
arguments=/start
working=$folder\\
hotkey=0
show=0"
[ "$fields" = "$expected" ] || fail "the shortcut:
expected:
$expected
got:
$fields"
grep -q '^Select=1' "$TOOL_DIR/QOVA.ini" || fail "Select not stored: $(cat "$TOOL_DIR/QOVA.ini")"
# Staged beside the destination, nothing left in the current directory.
[ -z "$(ls -A "$WORK/current")" ] || fail "left in the current directory: $(ls -A "$WORK/current")"

startup_here="$HINATAMADO_WINE_SESSION/prefix/drive_c/${startup#C:\\}"
startup_here=${startup_here//\\//}
[ "$(ls -A "$startup_here")" = "ひなたまど.lnk" ] || fail "in the Startup folder: $(ls -A "$startup_here")"

# A second save replaces it; an unticked box removes it.
tool save-state 0 1 || fail "second save-state failed"
probe link "$link" >/dev/null || fail "the replaced shortcut does not load"
tool save-state 0 0 || fail "save-state without start-up failed"
if probe link "$link" >/dev/null 2>&1; then fail "the shortcut is still there"; fi
echo "ok"
