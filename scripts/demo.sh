#!/usr/bin/env bash
# Usage: scripts/demo.sh BUILD_DIR
# With a display: opens the album manager window. Without one: makes a sample
# album under BUILD_DIR/demo/, runs the start-up change on a virtual X server
# and saves what the desktop then shows as BUILD_DIR/demo/desktop.png.
set -euo pipefail

BUILD_DIR=$(cd "${1:?usage: scripts/demo.sh BUILD_DIR}" && pwd)
PROGRAM="$BUILD_DIR/hinatamado"
[ -x "$PROGRAM" ] || { echo "no program at $PROGRAM; build first" >&2; exit 1; }

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$PROGRAM"
fi

for tool in Xvfb xwd convert; do
  command -v "$tool" >/dev/null || { echo "the demo needs $tool (packages xvfb, x11-apps, imagemagick)" >&2; exit 1; }
done

DEMO="$BUILD_DIR/demo"
rm -rf "$DEMO"
mkdir -p "$DEMO/pictures" "$DEMO/run"
chmod 0700 "$DEMO/run"
. "$(dirname "$0")/xvfb.sh"
trap stop_xvfb EXIT
start_xvfb 1280x720x24 "$DEMO/run"

# The program reads QOVA.ini from its own folder.
cp "$PROGRAM" "$DEMO/hinatamado"

font=()
for candidate in /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc /usr/share/fonts/truetype/noto/NotoSansCJK-Regular.ttc; do
  if [ -f "$candidate" ]; then font=(-font "$candidate"); break; fi
done
picture() {  # FILE FROM TO CAPTION
  convert -size 960x540 "gradient:$2-$3" "${font[@]}" -fill '#2b2118' \
    -gravity center -pointsize 64 -annotate 0 "$4" "$1"
}
picture "$DEMO/pictures/朝日 sunrise.png" '#ffd36e' '#ff6f3c' $'ひなたまど\n朝日 (いつでも)'
picture "$DEMO/pictures/night.jpg" '#0b1d51' '#3a0ca3' $'夜 (明日だけ)'
picture "$DEMO/pictures/noon.bmp" '#8ecae6' '#219ebc' $'昼 (今ではない時間帯)'
picture "$DEMO/pictures/beach.jpg" '#48cae4' '#f4d35e' $'旅行: 海'
picture "$DEMO/pictures/mountain.png" '#2d6a4f' '#95d5b2' $'旅行: 山'

# Only the sunrise is eligible now: the night picture is for tomorrow's date,
# the noon picture for two hours that are not the current one.
tomorrow=$(date -d tomorrow +%-m/%-d)
hour=$(date +%-H)
hours="$(((hour + 1) % 24))-$(((hour + 2) % 24))"
P="$DEMO/pictures"
printf '%s\r\n' '[QOVA]' 'Groups=標準,旅行' 'Select=0' \
  '[標準]' "1=$P/朝日 sunrise.png" "2=$P/night.jpg<<$tomorrow,," "3=$P/noon.bmp<<,$hours," \
  '[旅行]' "1=$P/beach.jpg" "2=$P/mountain.png<<,,0/0/0/0/0/0/1" >"$DEMO/QOVA.ini"

# No desktop is named, so the plain X11 route paints the root window; the
# instance lock stays inside the demo folder.
env -u XDG_CURRENT_DESKTOP -u SWAYSOCK XDG_RUNTIME_DIR="$DEMO/run" "$DEMO/hinatamado" /start
xwd -root -silent | convert xwd:- "png:$DEMO/desktop.png"

echo "Demo folder:        $DEMO"
echo "Settings file:      $DEMO/QOVA.ini (albums 標準 and 旅行, 標準 selected)"
echo "  1 朝日 sunrise.png  no schedule, eligible at any time"
echo "  2 night.jpg         only on $tomorrow (tomorrow)"
echo "  3 noon.bmp          only from $hours o'clock (not now)"
echo "Ran:                hinatamado /start on the virtual display $DISPLAY (1280x720)"
echo "Screenshot:         $DEMO/desktop.png"
