#!/usr/bin/env bash
# A picture for each monitor on plain X11, side by side with what a user
# would run instead, the programs taking turns on the same two 24-megapixel
# photos (6000x4000 and 4000x6000) on Xvfb 3000x1920 with two RandR
# monitors, A 1920x1080 at 0,0 and B 1080x1920 at 1920,0:
#   ours:       `hinatamado /start` with Monitors=1 and an album of the two
#               (the wide photo goes to A, the tall one to B);
#   feh:        `feh --no-fehbg --bg-fill a.jpg b.jpg` (one a Xinerama screen);
#   xwallpaper: `xwallpaper --output A --zoom a.jpg --output B --zoom b.jpg`
#               takes RandR outputs, and Xvfb has one, `screen`, that covers
#               both monitors: it sets nothing for A and B, so it is timed
#               doing the nearest it can, both photos zoomed onto `screen`
#               (each decoded whole and scaled to 3000x1920);
#   today:      `hinatamado /start` with Monitors=0 and the wide photo alone,
#               the change of one picture on both monitors, for the memory.
# One server for all; every measured run replaces the wallpaper the same
# program set in a run just before it. Prints the medians of wall time and
# peak memory, the ratios to feh and xwallpaper, and ours against today's
# peak plus the second monitor's pixmap (1080x1920x4 bytes).
# Usage: bench/two_monitors_vs_feh.sh [HINATAMADO] [RUNS]   (default build/hinatamado, 7)
# Needs: xvfb x11-xserver-utils feh xwallpaper imagemagick time bc (installs
# nothing itself: apt-get install -y those first; no test needs them).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
built=$(realpath "${1:-$here/../build/hinatamado}")
runs=${2:-7}
work=$(mktemp -d "${TMPDIR:-/tmp}/hinatamado-bench.XXXXXX")
. "$here/../scripts/xvfb.sh"
cleanup() {
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/home/.config" "$work/run"
chmod 0700 "$work/run"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/run
export XDG_STATE_HOME=$work/home/.local/state
unset WAYLAND_DISPLAY SWAYSOCK XDG_CURRENT_DESKTOP DBUS_SESSION_BUS_ADDRESS

measure() {  # wall seconds and peak resident KiB into RUN_WALL, RUN_PEAK
  local out=$work/time.out start end
  start=$EPOCHREALTIME
  /usr/bin/time -f %M -o "$out" "$@" </dev/null >/dev/null 2>&1
  end=$EPOCHREALTIME
  RUN_WALL=$(echo "$end - $start" | bc -l)
  RUN_PEAK=$(tail -n1 "$out")
}
median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

echo "making the photos..."
convert -seed 1 -size 1600x1067 plasma:fractal -depth 8 "$work/base.png"
convert "$work/base.png" -resize '6000x4000!' -attenuate 0.4 +noise Gaussian -quality 90 -sampling-factor 2x2 "$work/a.jpg"
convert "$work/base.png" -rotate 90 -resize '4000x6000!' -attenuate 0.4 +noise Gaussian -quality 90 \
  -sampling-factor 2x2 "$work/b.jpg"
for p in a.jpg b.jpg; do echo "$p $(identify -format %wx%h "$work/$p") $(stat -c %s "$work/$p") bytes"; done

for app in ours today; do
  mkdir -p "$work/$app"
  cp "$built" "$work/$app/hinatamado"
done
printf '[QOVA]\r\nGroups=bench\r\nSelect=0\r\nMonitors=1\r\n[bench]\r\n1=%s\r\n2=%s\r\n' "$work/a.jpg" "$work/b.jpg" \
  >"$work/ours/QOVA.ini"
printf '[QOVA]\r\nGroups=bench\r\nSelect=0\r\n[bench]\r\n1=%s\r\n' "$work/a.jpg" >"$work/today/QOVA.ini"

start_xvfb 3000x1920x24 "$work"
xrandr --setmonitor A 1920/508x1080/286+0+0 screen >/dev/null
xrandr --setmonitor B 1080/286x1920/508+1920+0 none >/dev/null

run_tool() {
  case $1 in
  ours) measure "$work/ours/hinatamado" /start ;;
  today) measure "$work/today/hinatamado" /start ;;
  feh) measure feh --no-fehbg --bg-fill "$work/a.jpg" "$work/b.jpg" ;;
  xwallpaper) measure xwallpaper --output screen --zoom "$work/a.jpg" --output screen --zoom "$work/b.jpg" ;;
  esac
}
tools=(ours feh xwallpaper today)
for tool in "${tools[@]}"; do : >"$work/$tool.wall"; : >"$work/$tool.peak"; done
echo "$runs runs each"
for ((i = -1; i < runs; i++)); do  # the first round warms the caches
  for tool in "${tools[@]}"; do
    run_tool "$tool"  # its own wallpaper, to be replaced
    run_tool "$tool"
    if [ "$i" -ge 0 ]; then echo "$RUN_WALL" >>"$work/$tool.wall"; echo "$RUN_PEAK" >>"$work/$tool.peak"; fi
  done
done
for tool in "${tools[@]}"; do
  w=$(median <"$work/$tool.wall"); p=$(median <"$work/$tool.peak")
  eval "wall_$tool=$w peak_$tool=$p"
  printf '%-10s wall %.3f s   peak %.1f MiB\n' "$tool" "$w" "$(echo "$p / 1024" | bc -l)"
done
printf 'ours/feh %.2fx   ours/xwallpaper %.2fx   peak ours %.1f MiB, today + pixmap %.1f MiB\n' \
  "$(echo "$wall_ours / $wall_feh" | bc -l)" "$(echo "$wall_ours / $wall_xwallpaper" | bc -l)" \
  "$(echo "$peak_ours / 1024" | bc -l)" "$(echo "($peak_today + 1080 * 1920 * 4 / 1024) / 1024" | bc -l)"
