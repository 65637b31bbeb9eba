#!/usr/bin/env bash
# The logon change side by side with what a user would run instead, the
# programs taking turns on the same files:
#   plain X11: `hinatamado /start` against `feh --no-fehbg --bg-fill`,
#              `xwallpaper --zoom` and `hsetroot -cover`, for JPEGs of 2, 8,
#              24 and 50 megapixels, a progressive 24-megapixel JPEG and PNGs
#              of 1920x1080 and 3840x2160, on Xvfb 1920x1080x24 and
#              3840x2160x24: first every run on a server of its own, as at a
#              logon, then on one server, every run replacing the same
#              program's wallpaper (see `table`);
#   GNOME:     `hinatamado /start` against the two `gsettings set` calls that
#              store the same keys, with a real dconf in a private D-Bus session.
# Prints the medians of wall time and peak memory and their ratios; on X11 the
# ratio is to the fastest of the other tools.
# Usage: bench/logon_vs_feh.sh [HINATAMADO] [RUNS]   (default build/hinatamado, 9)
#   BENCH_MODES="logon session" and BENCH_PICTURES="2mp.jpg ..." (the names
#   below) narrow it to some cells.
# Needs: xvfb feh xwallpaper hsetroot imagemagick time bc dbus dconf-service
#        dconf-gsettings-backend gsettings-desktop-schemas libglib2.0-bin
#        (installs nothing itself: apt-get install -y those first; they are
#        no test dependencies).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --gnome-inner ]; then
  built=$(realpath "${1:-$here/../build/hinatamado}")
  runs=${2:-9}
fi

# One run: wall seconds (from the shell's clock) and peak resident KiB.
# Sets RUN_WALL and RUN_PEAK.
measure() {
  local out=$work/time.out start end
  start=$EPOCHREALTIME
  /usr/bin/time -f %M -o "$out" "$@" </dev/null >/dev/null 2>&1
  end=$EPOCHREALTIME
  RUN_WALL=$(echo "$end - $start" | bc -l)
  RUN_PEAK=$(tail -n1 "$out")
}

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

# compare NAME A-FUNCTION B-FUNCTION: each function runs its command once
# and leaves RUN_WALL and RUN_PEAK.
compare() {
  local name=$1 a=$2 b=$3 i
  : >"$work/a.wall"; : >"$work/a.peak"; : >"$work/b.wall"; : >"$work/b.peak"
  "$a"; "$b"  # warm the caches
  for ((i = 0; i < runs; i++)); do
    "$a"; echo "$RUN_WALL" >>"$work/a.wall"; echo "$RUN_PEAK" >>"$work/a.peak"
    "$b"; echo "$RUN_WALL" >>"$work/b.wall"; echo "$RUN_PEAK" >>"$work/b.peak"
  done
  local aw ap bw bp
  aw=$(median <"$work/a.wall"); ap=$(median <"$work/a.peak")
  bw=$(median <"$work/b.wall"); bp=$(median <"$work/b.peak")
  printf '%-34s wall %.3f s / %.3f s = %.2fx   peak %.1f MiB / %.1f MiB = %.2fx\n' "$name" \
    "$aw" "$bw" "$(echo "$aw / $bw" | bc -l)" "$(echo "$ap / 1024" | bc -l)" "$(echo "$bp / 1024" | bc -l)" \
    "$(echo "$ap / $bp" | bc -l)"
}

# QOVA.ini beside a copy of the program, holding only `picture`.
app_for() {
  local folder=$1 picture=$2
  mkdir -p "$folder"
  cp "$built" "$folder/hinatamado"
  printf '[QOVA]\r\nGroups=bench\r\nSelect=0\r\n[bench]\r\n1=%s\r\n' "$picture" >"$folder/QOVA.ini"
}

if [ "${1:-}" = --gnome-inner ]; then
  # Inside dbus-run-session: dconf-service starts on the first write.
  work=$2 runs=$3
  export XDG_CURRENT_DESKTOP=GNOME
  unset GSETTINGS_BACKEND DISPLAY
  uri="file://$work/8mp.jpg"
  run_ours() { measure "$work/app/hinatamado" /start; }
  run_gsettings() {
    measure gsettings set org.gnome.desktop.background picture-uri "$uri"
    local wall=$RUN_WALL peak=$RUN_PEAK
    measure gsettings set org.gnome.desktop.background picture-uri-dark "$uri"
    RUN_WALL=$(echo "$wall + $RUN_WALL" | bc -l)
    RUN_PEAK=$((peak > RUN_PEAK ? peak : RUN_PEAK))
  }
  gsettings set org.gnome.desktop.background picture-uri "file:///nothing"
  compare "GNOME (dconf), vs 2x gsettings set" run_ours run_gsettings
  [ "$(gsettings get org.gnome.desktop.background picture-uri)" = "'$uri'" ] || echo "warning: picture-uri was not set"
  exit 0
fi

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
unset WAYLAND_DISPLAY SWAYSOCK XDG_CURRENT_DESKTOP DBUS_SESSION_BUS_ADDRESS

# run_tool TOOL PICTURE: one run of one program; sets RUN_WALL, RUN_PEAK.
run_tool() {
  case $1 in
  ours) measure "$work/app/hinatamado" /start ;;
  feh) measure feh --no-fehbg --bg-fill "$work/$2" ;;
  xwallpaper) measure xwallpaper --zoom "$work/$2" ;;
  hsetroot) measure hsetroot -cover "$work/$2" ;;
  esac
}

# table MODE SCREEN PICTURE...: each picture on one screen size, the four
# programs taking turns run after run; one line per picture. MODE is
#   logon:   every run on an X server started for it, as at a logon (no
#            wallpaper yet, the server's memory new);
#   session: one server for all; every measured run replaces the wallpaper
#            the same program set in a run just before it, as a user of that
#            program changes it again. (A program replacing another one's
#            wallpaper pays for how that one left the server: freeing its
#            pixmap, the server's heap after it; measured, xwallpaper took
#            31-33 ms after feh and 39-40 ms after hsetroot on 1080p.)
table() {
  local mode=$1 screen=$2 picture tool i
  shift 2
  [ "$mode" = logon ] || start_xvfb "${screen}x24" "$work"
  for picture in "$@"; do
    local tools=(ours feh xwallpaper hsetroot)
    for tool in "${tools[@]}"; do : >"$work/$tool.wall"; : >"$work/$tool.peak"; done
    # Copied once, as the others are installed once: the first run of a
    # freshly written program costs some milliseconds more (the warm-up
    # round below takes them).
    app_for "$work/app" "$work/$picture"
    for ((i = -1; i < runs; i++)); do  # the first round warms the caches
      for tool in "${tools[@]}"; do
        if [ "$mode" = logon ]; then
          start_xvfb "${screen}x24" "$work"
          run_tool "$tool" "$picture"
          stop_xvfb
        else
          run_tool "$tool" "$picture"  # its own wallpaper, to be replaced
          run_tool "$tool" "$picture"
        fi
        if [ "$i" -ge 0 ]; then echo "$RUN_WALL" >>"$work/$tool.wall"; echo "$RUN_PEAK" >>"$work/$tool.peak"; fi
      done
    done
    local line="" fastest=
    for tool in "${tools[@]}"; do
      local w p
      w=$(median <"$work/$tool.wall"); p=$(median <"$work/$tool.peak")
      eval "wall_$tool=$w"
      [ "$tool" = ours ] || { [ -n "$fastest" ] && [ "$(echo "$w >= $fastest" | bc -l)" = 1 ]; } || fastest=$w
      line+=$(printf ' %s %.3f s %.1f MiB |' "$tool" "$w" "$(echo "$p / 1024" | bc -l)")
    done
    printf '%-7s %-9s %-22s |%s ours/fastest %.2fx\n' "$mode" "$screen" "$picture" "$line" \
      "$(echo "$wall_ours / $fastest" | bc -l)"
  done
  [ "$mode" = logon ] || stop_xvfb
}

echo "making the pictures..."
# Photo-like enough for the decoders: broad shapes and colours, and grain.
convert -seed 1 -size 1600x900 plasma:fractal -depth 8 "$work/base.png"
make_picture() {  # NAME SIZE [convert options...]
  local name=$1 size=$2
  shift 2
  convert "$work/base.png" -resize "$size!" -attenuate 0.4 +noise Gaussian "$@" "$work/$name"
}
make_picture 2mp.jpg 1920x1080 -quality 90 -sampling-factor 2x2
make_picture 8mp.jpg 3840x2160 -quality 90 -sampling-factor 2x2
make_picture 24mp.jpg 6000x4000 -quality 90 -sampling-factor 2x2
make_picture 50mp.jpg 8660x5774 -quality 90 -sampling-factor 2x2
make_picture 24mp-progressive.jpg 6000x4000 -quality 90 -sampling-factor 2x2 -interlace JPEG
convert -seed 2 -size 1920x1080 plasma:fractal -depth 8 -blur 0x2 "$work/1080p.png"
convert "$work/1080p.png" -resize 3840x2160! "$work/4k.png"
pictures=(2mp.jpg 8mp.jpg 24mp.jpg 50mp.jpg 24mp-progressive.jpg 1080p.png 4k.png)
[ -z "${BENCH_PICTURES:-}" ] || read -r -a pictures <<<"$BENCH_PICTURES"
for picture in "${pictures[@]}"; do echo "$picture $(stat -c %s "$work/$picture") bytes"; done
echo "$runs runs each"

for mode in ${BENCH_MODES:-logon session}; do
  table "$mode" 1920x1080 "${pictures[@]}"
  table "$mode" 3840x2160 "${pictures[@]}"
done

app_for "$work/app" "$work/8mp.jpg"
# (dbus-daemon's complaints about its file limit are of no interest here)
dbus-run-session -- bash "$0" --gnome-inner "$work" "$runs" 2>/dev/null
