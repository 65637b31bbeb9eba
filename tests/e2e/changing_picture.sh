#!/usr/bin/env bash
# Plain X11: a picture copied over the album's picture while `hinatamado
# /start` reads it (cut, then written a chunk at a time, as `cp` over an
# existing file does) is never shown mixed or cut short: each run shows one
# of the two pictures whole, or ends with 1 and leaves the wallpaper as it
# was. The same for the upright copy a GNOME session is handed.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480x24 "$WORK"
# Grainy pictures of a megabyte or more, so that reading one takes a while;
# their mean colours tell them apart.
convert -size 1200x900 xc:'#d02020' -attenuate 10 +noise Uniform -quality 90 "$WORK/red.jpg"
convert -size 1200x900 xc:'#2020d0' -attenuate 10 +noise Uniform -quality 90 "$WORK/blue.jpg"
convert "$WORK/red.jpg" -interlace JPEG "$WORK/red.progressive.jpg"
convert "$WORK/blue.jpg" -interlace JPEG "$WORK/blue.progressive.jpg"
convert "$WORK/red.jpg" -depth 8 "$WORK/red.png"
convert "$WORK/blue.jpg" -depth 8 "$WORK/blue.png"

screen() { xwd -root -silent | md5sum; }

# Sets `$1` as the wallpaper, whole and still; prints the screen it makes.
shown_whole() {
  "$PROBE" copyover "$1" "$ALBUM_PICTURE" 1000000000 0
  local rc
  rc=$(run_unattended /start)
  [ "$rc" -eq 0 ] || fail "hinatamado /start with the whole $(basename "$1") ended with $rc"
  screen
}

shown=0 refused=0
for form in jpg progressive.jpg png; do
  ALBUM_PICTURE="$PICTURES/changing.${form##*.}"
  cp "$WORK/red.$form" "$ALBUM_PICTURE"
  use_picture "$ALBUM_PICTURE"
  red=$(shown_whole "$WORK/red.$form")
  blue=$(shown_whole "$WORK/blue.$form")
  [ "$red" != "$blue" ] || fail "the red and the blue $form look the same on the screen"
  # The copy starts a little before, with or after the change; a quick copy
  # is done before the file is read again, a slow one not. Either writes
  # every tenth of a millisecond: a reading of a half-written file meets a
  # write (a cut-off file that is not written while it is read is its
  # reader's to refuse).
  bytes=$(stat -c %s "$WORK/blue.$form")
  for run in 0 1 2 3 4; do
    from=red to=blue
    [ $((run % 2)) -eq 0 ] || { from=blue to=red; }
    "$PROBE" copyover "$WORK/$from.$form" "$ALBUM_PICTURE" 1000000000 0
    before=$(screen) pixmap=$("$PROBE" rootpmap)
    chunk=$((bytes / 400))
    [ "$run" -lt 3 ] || chunk=$((bytes / 2500))
    "$PROBE" copyover "$WORK/$to.$form" "$ALBUM_PICTURE" "$chunk" 100 &
    writer=$!
    sleep "0.00$((run % 3 * 4))"
    rc=$(run_unattended /start)
    wait "$writer" || fail "the copy of the $to $form did not end well"
    after=$(screen)
    case "$rc" in
      0)
        [ "$after" = "$red" ] || [ "$after" = "$blue" ] ||
          fail "run $run: a $form copied over the album's picture while it was read was shown mixed or cut short"
        shown=$((shown + 1)) ;;
      1)
        [ "$after" = "$before" ] && [ "$("$PROBE" rootpmap)" = "$pixmap" ] ||
          fail "run $run: a refused $form changed the wallpaper"
        refused=$((refused + 1)) ;;
      *) fail "run $run: hinatamado /start with a $form being copied ended with $rc" ;;
    esac
  done
done
echo "ok: root window: of the pictures copied while they were read, $shown shown whole, $refused refused"

# GNOME reads no WebP and is handed an upright PNG copy, made by the
# program's decoder, which starts the copy again when it reads the picture
# again: the copy is of one of the pictures whole, or the change ends with 1
# and the stored picture stays.
export XDG_CURRENT_DESKTOP=GNOME
convert -size 800x600 xc:'#d02020' -attenuate 10 +noise Uniform -quality 90 "$WORK/red.webp"
convert -size 800x600 xc:'#2020d0' -attenuate 10 +noise Uniform -quality 90 "$WORK/blue.webp"
ALBUM_PICTURE="$PICTURES/changing.webp"
cp "$WORK/red.webp" "$ALBUM_PICTURE"
use_picture "$ALBUM_PICTURE"
stored_copy() {
  local uri
  uri=$(wallpaper_uri)
  uri=${uri#"'file://"}
  md5sum <"${uri%"'"}"
}
"$PROBE" copyover "$WORK/red.webp" "$ALBUM_PICTURE" 1000000000 0
[ "$(run_unattended /start)" -eq 0 ] || fail "the whole red WebP was not stored"
red=$(stored_copy)
"$PROBE" copyover "$WORK/blue.webp" "$ALBUM_PICTURE" 1000000000 0
[ "$(run_unattended /start)" -eq 0 ] || fail "the whole blue WebP was not stored"
blue=$(stored_copy)
[ "$red" != "$blue" ] || fail "the copies of the red and the blue WebP are the same"
bytes=$(stat -c %s "$WORK/blue.webp")
shown=0 refused=0
for run in 0 1 2 3 4; do
  from=red to=blue
  [ $((run % 2)) -eq 0 ] || { from=blue to=red; }
  "$PROBE" copyover "$WORK/$from.webp" "$ALBUM_PICTURE" 1000000000 0
  before=$(wallpaper_uri)
  chunk=$((bytes / 400))
  [ "$run" -lt 3 ] || chunk=$((bytes / 2500))
  "$PROBE" copyover "$WORK/$to.webp" "$ALBUM_PICTURE" "$chunk" 100 &
  writer=$!
  sleep "0.00$((run % 3 * 4))"
  rc=$(run_unattended /start)
  wait "$writer" || fail "the copy of the $to WebP did not end well"
  case "$rc" in
    0)
      copy=$(stored_copy)
      [ "$copy" = "$red" ] || [ "$copy" = "$blue" ] ||
        fail "run $run: the copy handed to GNOME of a WebP copied while it was read is mixed or cut short"
      shown=$((shown + 1)) ;;
    1)
      [ "$(wallpaper_uri)" = "$before" ] || fail "run $run: a refused WebP changed the stored picture"
      refused=$((refused + 1)) ;;
    *) fail "run $run: hinatamado /start with a WebP being copied ended with $rc" ;;
  esac
done
nothing_executed
echo "ok: GNOME's upright copies: of the WebPs copied while they were read, $shown whole, $refused refused"
