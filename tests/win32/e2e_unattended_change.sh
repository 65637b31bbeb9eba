#!/usr/bin/env bash
# hinatamado.exe /start under Wine beside a settings file that the system's
# own profile function wrote: bitmaps through the wallpaper parameter, and
# what happens with a JPEG when the Active Desktop object cannot apply it.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

# One file, a program without a console that needs no runtime DLLs.
objdump=x86_64-w64-mingw32-objdump
headers=$("$objdump" -p "$APP/hinatamado.exe")
grep -q 'Subsystem.*0*2.*(Windows GUI)' <<<"$headers" || fail "not a GUI program: $(grep Subsystem <<<"$headers")"
if grep -iE 'DLL Name: (libstdc|libgcc|libwinpthread)' <<<"$headers"; then fail "needs runtime DLLs"; fi
# Its manifest (plain text in the file) and version resource (UTF-16).
for text in 'Microsoft.Windows.Common-Controls" version="6.0.0.0"' 'PerMonitorV2' 'level="asInvoker"'; do
  grep -aqF "$text" "$APP/hinatamado.exe" || fail "no $text in the manifest"
done
LC_ALL=C grep -aPq 'O\x00r\x00i\x00g\x00i\x00n\x00a\x00l\x00F\x00i\x00l\x00e\x00n\x00a\x00m\x00e' "$APP/hinatamado.exe" ||
  fail "no version resource"
# Its icon, as the first icon group, at every size the shell asks for.
icons=$(probe icon-sizes "$(win "$APP")\\hinatamado.exe" | tr -d '\r') || fail "no icon"
[ "$icons" = "16 20 24 32 40 48 64 256" ] || fail "the icon's sizes: $icons"

# The usage names every argument the program takes, and nothing changes.
[ "$(run_program --help)" = 0 ] || fail "--help: $(cat "$WORK/program.log")"
for line in '使い方: hinatamado [/start | /follow]' 'Usage: hinatamado [/start | /follow]'; do
  tr -d '\r' <"$WORK/program.log" | grep -qxF "$line" || fail "the usage text: $(cat "$WORK/program.log")"
done

PICTURES="$WORK/写真 フォルダ"
mkdir -p "$PICTURES"
for name in 富士山.bmp 夜景.bmp; do write_bmp "$PICTURES/$name"; done
write_jpeg "$PICTURES/花火.jpg"
printf 'II*' >"$PICTURES/表示.tif"
P=$(win "$PICTURES")
SENTINEL='Z:\nothing\before.bmp'

profile_write QOVA Groups "標準,旅行アルバム"
profile_write QOVA Select 1
profile_write 標準 1 "$P\\夜景.bmp"
profile_write 旅行アルバム 1 "$P\\富士山.bmp"

# A bitmap becomes the wallpaper.
probe set-wallpaper "$SENTINEL"
rc=$(run_program /start)
[ "$rc" = 0 ] || fail "/start ended with $rc"
expect_wallpaper "$P\\富士山.bmp" "the bitmap of the selected album"

# Nothing eligible now (a date that is not today, a format that is never
# applied): nothing changes.
not_today=$(date -d '+2 days' +%-m/%-d)
probe profile-write "$INI" 旅行アルバム "" "" >/dev/null 2>&1 || true
profile_write 旅行アルバム 1 "$P\\富士山.bmp<<$not_today,,"
profile_write 旅行アルバム 2 "$P\\表示.tif"
probe set-wallpaper "$SENTINEL"
rc=$(run_program /start)
[ "$rc" = 0 ] || fail "/start ended with $rc"
expect_wallpaper "$SENTINEL" "nothing eligible"

# An earlier instance running (the album manager window is open): /start
# ends at once and changes nothing; the window then ends its program when
# closed.
profile_write 旅行アルバム 1 "$P\\富士山.bmp"
start_program
window=$(probe answer "ひなたまど 壁紙設定" none) || fail "no album manager window: $(cat "$WORK/background.log")"
rc=$(run_program /start)
[ "$rc" = 0 ] || fail "/start beside an earlier instance ended with $rc"
expect_wallpaper "$SENTINEL" "an earlier instance is running"
window=$(probe answer "ひなたまど 壁紙設定" close | tr -d '\r') || fail "cannot close the album manager window"
grep -q '画像ファイル(&P)' <<<"$window" || fail "the album manager window shows: $window"
wait_program

# A hidden settings file counts as none: /start opens the window and
# changes nothing. Wine keeps the hidden flag in an extended
# attribute, which not every file system under /tmp has.
settings_file=$(win "$APP")\\QOVA.ini
sh "$WINE_RUN" attrib +h "$settings_file" >/dev/null
if sh "$WINE_RUN" attrib "$settings_file" | grep -q '^A *H '; then
  start_program /start
  probe answer "ひなたまど 壁紙設定" close >/dev/null || fail "no window mode beside a hidden settings file"
  wait_program
  expect_wallpaper "$SENTINEL" "a hidden settings file"
  sh "$WINE_RUN" attrib -h "$settings_file" >/dev/null
else
  echo "skipped: no hidden files on this file system"
fi

# A JPEG with the system's own Active Desktop object, which under Wine (as on
# a shell without Active Desktop) implements none of its methods: no
# question that could not be acted on, and the picture goes through the
# wallpaper parameter, which takes JPEG since Windows 8.
profile_write QOVA Select 0
profile_write 標準 1 "$P\\花火.jpg"
probe set-wallpaper "$SENTINEL"
rc=$(run_program /start)
[ "$rc" = 0 ] || fail "/start with a JPEG ended with $rc"
expect_wallpaper "$P\\花火.jpg" "a JPEG without a working Active Desktop"

# Nothing of the program is left running.
sleep 1
if ps -eo args | grep -F "$(basename "$WORK")" | grep -F hinatamado.exe | grep -v grep; then fail "left running"; fi
echo "ok"
