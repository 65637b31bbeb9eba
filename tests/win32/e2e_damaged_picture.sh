#!/usr/bin/env bash
# hinatamado.exe /start under Wine with an album of a picture that does not
# decode whole, after a good picture was made the wallpaper: a cut JPEG, a
# .png of random bytes, two JPEG halves spliced, a HEIC named .jpg. Wine's
# own decoders show some of them (the spliced JPEG grey where its second
# half begins); none may become the wallpaper, and the change ends with
# status 1.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

PICTURES="$WORK/壊れた 写真"
mkdir -p "$PICTURES"
P=$(win "$PICTURES")
write_bmp "$PICTURES/良い.bmp"
write_jpeg "$PICTURES/whole.jpg"
head -c 290 "$PICTURES/whole.jpg" >"$PICTURES/途中まで.jpg"
# A deterministic run of bytes, no picture of any kind.
awk 'BEGIN { x = 7; for (i = 0; i < 2048; i++) { x = (x * 1103515245 + 12345) % 2147483648; printf "%c", 32 + int(x / 65536) % 90 } }' \
  >"$PICTURES/でたらめ.png"
# The first file up to its scan's middle, then the second half of the same
# file: the scan's data runs on into bytes of another place.
{ head -c 292 "$PICTURES/whole.jpg"; tail -c +280 "$PICTURES/whole.jpg"; } >"$PICTURES/継ぎはぎ.jpg"
printf '\000\000\000\030ftypheic\000\000\000\000mif1heic' >"$PICTURES/携帯.jpg"

profile_write QOVA Groups "標準"
profile_write QOVA Select 0
good="$P\\良い.bmp"
profile_write 標準 1 "$good"
probe set-wallpaper 'Z:\nothing\before.bmp'
rc=$(run_program /start)
[ "$rc" = 0 ] || fail "/start with a good bitmap ended with $rc"
expect_wallpaper "$good" "the good bitmap"

for name in 途中まで.jpg でたらめ.png 継ぎはぎ.jpg 携帯.jpg; do
  profile_write 標準 1 "$P\\$name"
  rc=$(run_program /start)
  [ "$rc" = 1 ] || fail "/start with $name ended with $rc: $(cat "$WORK/program.log")"
  expect_wallpaper "$good" "after $name"
done

# The whole JPEG beside them is taken.
profile_write 標準 1 "$P\\whole.jpg"
rc=$(run_program /start)
[ "$rc" = 0 ] || fail "/start with a whole JPEG ended with $rc: $(cat "$WORK/program.log")"
expect_wallpaper "$P\\whole.jpg" "the whole JPEG"
echo "ok"
