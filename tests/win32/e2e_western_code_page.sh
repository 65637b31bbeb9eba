#!/usr/bin/env bash
# A Western system (code page 1252) with the program in C:\ひなたまど\: the
# start-up shortcut that SaveState writes still starts the program at the
# next logon, and a settings file written by a Japanese system (code page
# 932) is left byte for byte by opening and closing the window.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

western() { HINATAMADO_WINE_LOCALE=en_US.UTF-8 "$@"; }
[ "$(western probe code-page | tr -d '\r')" = 1252 ] || fail "no code page 1252 from en_US.UTF-8"

HERE="$HINATAMADO_WINE_SESSION/prefix/drive_c/ひなたまど"
FOLDER='C:\ひなたまど'
rm -rf "$HERE"
mkdir -p "$HERE"
startup=$(probe startup-folder | tr -d '\r') || fail "no Startup folder"
link="$startup\\ひなたまど.lnk"
startup_here="$HINATAMADO_WINE_SESSION/prefix/drive_c/${startup#C:\\}"
startup_here=${startup_here//\\//}
# The prefix is shared with the other tests: no shortcut to a removed folder.
trap 'rm -rf "$HERE" "$startup_here/ひなたまど.lnk"; cleanup' EXIT

# SaveState run by the executable in that folder, as the window runs it.
cp "$PROBE" "$HERE/hinatamado.exe"
(cd "$WORK" && western sh "$WINE_RUN" "$HERE/hinatamado.exe" save-state 0 1) || fail "save-state failed"
fields=$(western probe link "$link" | tr -d '\r') || fail "no shortcut at $link"
target=$(sed -n 's/^target=//p' <<<"$fields")
[ "$(probe long-path "$target" | tr -d '\r')" = "$FOLDER\\hinatamado.exe" ] ||
  fail "the shortcut's target is not the program: $fields"
grep -qx 'arguments=/start' <<<"$fields" || fail "the shortcut's arguments: $fields"
grep -qxF "working=$FOLDER\\" <<<"$fields" || fail "the shortcut's working folder: $fields"

# The program in its place, an album of one bitmap: opening the link as the
# shell opens the Startup folder's items at logon changes the wallpaper.
cp "$HINATAMADO_BUILT" "$HERE/hinatamado.exe"
mkdir -p "$WORK/pictures"
write_bmp "$WORK/pictures/fuji.bmp"
picture="$(win "$WORK/pictures")\\fuji.bmp"
# shellcheck disable=SC2034  # the file profile_write writes
INI="$FOLDER\\QOVA.ini"
profile_write QOVA Groups "trip"
profile_write trip 1 "$picture"
probe set-wallpaper 'Z:\nothing\before.bmp'
western probe open "$link" || fail "opening the shortcut failed"
for _ in $(seq 50); do
  [ "$(wallpaper)" = "$picture" ] && break
  sleep 0.2
done
expect_wallpaper "$picture" "the logon change started from the shortcut"

# A settings file of a Japanese system, its names in code page 932: the
# window shows them as this system reads them, and nothing it writes on
# closing changes a byte of the file.
rm "$HERE/QOVA.ini"
profile_write QOVA Groups "標準,旅行アルバム"
profile_write QOVA Select 1
profile_write 標準 1 "Z:\\写真\\夜景.jpg<<,,"
profile_write 旅行アルバム 1 "Z:\\写真\\富士山.bmp"
profile_write 旅行アルバム 2 "Z:\\写真\\花火.png<<12/24,18-23,"
cp "$HERE/QOVA.ini" "$WORK/before.ini"
western start_program
western probe answer "ひなたまど 壁紙設定" close >/dev/null || fail "no album manager window: $(cat "$WORK/background.log")"
wait_program
cmp "$WORK/before.ini" "$HERE/QOVA.ini" || fail "the window changed the settings file: $(od -c "$HERE/QOVA.ini" | head -20)"
echo "ok"
