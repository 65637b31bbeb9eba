#!/usr/bin/env bash
# The logon change side by side with what a user would run instead, A/B
# interleaved on the same server and the same files:
#   plain X11: `hinatamado /start` against `feh --no-fehbg --bg-fill`, for a
#              3840x2160 JPEG and a 1920x1080 PNG on Xvfb 1920x1080x24;
#   GNOME:     `hinatamado /start` against the two `gsettings set` calls that
#              store the same keys, with a real dconf in a private D-Bus session.
# Prints the medians of wall time and peak memory and their ratios.
# Usage: bench/logon_vs_feh.sh [HINATAMADO] [RUNS]   (default build/hinatamado, 9)
# Needs: xvfb feh imagemagick time dbus dconf-service dconf-gsettings-backend
#        gsettings-desktop-schemas libglib2.0-bin (installs nothing itself).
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
  uri="file://$work/big.jpg"
  run_ours() { measure "$work/jpeg/hinatamado" /start; }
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

echo "making the pictures..."
convert -seed 1 -size 3840x2160 plasma:fractal -depth 8 -quality 94 -sampling-factor 2x2 "$work/big.jpg"
convert -seed 2 -size 1920x1080 plasma:fractal -depth 8 -blur 0x2 "$work/screen.png"
app_for "$work/jpeg" "$work/big.jpg"
app_for "$work/png" "$work/screen.png"
echo "JPEG $(stat -c %s "$work/big.jpg") bytes, PNG $(stat -c %s "$work/screen.png") bytes; $runs runs each"

start_xvfb 1920x1080x24 "$work"

run_ours_jpeg() { measure "$work/jpeg/hinatamado" /start; }
run_feh_jpeg() { measure feh --no-fehbg --bg-fill "$work/big.jpg"; }
run_ours_png() { measure "$work/png/hinatamado" /start; }
run_feh_png() { measure feh --no-fehbg --bg-fill "$work/screen.png"; }
compare "X11 3840x2160 JPEG, vs feh" run_ours_jpeg run_feh_jpeg
compare "X11 1920x1080 PNG, vs feh" run_ours_png run_feh_png

# (dbus-daemon's complaints about its file limit are of no interest here)
dbus-run-session -- bash "$0" --gnome-inner "$work" "$runs" 2>/dev/null
