#!/usr/bin/env bash
# Plain X11: a picture copied over the album's picture while `hinatamado
# /start` reads it (cut, then written a chunk at a time, as `cp` over an
# existing file does) is never shown mixed or cut short: each run shows one
# of the two pictures whole, or ends with 1 and leaves the wallpaper as it
# was.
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
  # every millisecond: a cut-off JPEG that is not written while it is read
  # is the JPEG reader's to refuse.
  bytes=$(stat -c %s "$WORK/blue.$form")
  for run in 0 1 2 3 4 5; do
    from=red to=blue
    [ $((run % 2)) -eq 0 ] || { from=blue to=red; }
    "$PROBE" copyover "$WORK/$from.$form" "$ALBUM_PICTURE" 1000000000 0
    before=$(screen) pixmap=$("$PROBE" rootpmap)
    chunk=$((bytes / 40))
    [ "$run" -lt 4 ] || chunk=$((bytes / 250))
    "$PROBE" copyover "$WORK/$to.$form" "$ALBUM_PICTURE" "$chunk" 1000 &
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
nothing_executed
echo "ok: of the pictures copied while they were read, $shown shown whole, $refused refused"
