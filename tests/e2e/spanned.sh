#!/usr/bin/env bash
# The GNOME family, Cinnamon and MATE on Xvfb with two RandR monitors, one
# wide and one tall: one picture composed of the layout, each monitor's area
# covered by its own picture, stored with picture-options 'spanned' (keyfile
# backend) and read back by its pixels.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
need xrandr gsettings convert
start_xvfb 1400x800x24
xrandr --setmonitor WIDE 800/211x600/158+0+0 screen >/dev/null
xrandr --setmonitor TALL 600/158x800/211+800+0 none >/dev/null
make_hostile_pictures
"$PROBE" picture "$PICTURES/wide.png" 80 60 '#00ff00'
"$PROBE" picture "$PICTURES/tall.png" 60 80 '#ffff00'

composed_near() {  # FILE X Y COLOUR
  near "$(convert "$1" -format "#%[hex:p{$2,$3}]" info:)" "$4"
}
for desktop in GNOME X-Cinnamon MATE; do
  case $desktop in
  GNOME) schema=org.gnome.desktop.background key=picture-uri ;;
  X-Cinnamon) schema=org.cinnamon.desktop.background key=picture-uri ;;
  MATE) schema=org.mate.background key=picture-filename ;;
  esac
  export XDG_CURRENT_DESKTOP=$desktop
  stored() {
    local value
    value=$(gsettings get "$schema" "$key")
    value=${value#\'} value=${value%\'} value=${value#file://}
    printf '%s' "$value"
  }
  monitors=$("$PROBE" monitors)
  [ "$monitors" = $'WIDE 0 0 800 600\nTALL 800 0 600 800' ] || fail "$desktop's monitors are read as: $monitors"
  "$PROBE" monitors "$PICTURES/wide.png" "$PICTURES/tall.png" >/dev/null || fail "$desktop's change failed"
  file=$(stored)
  [[ $file == "$HOME/.cache/hinatamado/spanned-"*.png ]] || fail "$desktop stores $file"
  [ "$(gsettings get "$schema" picture-options)" = "'spanned'" ] || fail "$desktop's picture-options: $(gsettings get "$schema" picture-options)"
  [ "$(identify -format '%wx%h' "$file")" = 1400x800 ] || fail "the composed picture is $(identify -format '%wx%h' "$file")"
  composed_near "$file" 400 300 '#00ff00' || fail "the wide monitor's area is not the wide picture"
  composed_near "$file" 1100 400 '#ffff00' || fail "the tall monitor's area is not the tall picture"
  composed_near "$file" 400 700 '#000000' || fail "below the wide monitor is not black"
  # The same pictures again: the same composed picture, not a new one.
  "$PROBE" monitors "$PICTURES/wide.png" "$PICTURES/tall.png" >/dev/null
  [ "$(stored)" = "$file" ] || fail "the same change composed another picture"
  # A picture cut short: refused in one line, nothing stored, nothing written.
  head -c 100 "$PICTURES/tall.png" >"$PICTURES/cut.png"
  ! "$PROBE" monitors "$PICTURES/wide.png" "$PICTURES/cut.png" >/dev/null 2>"$WORK/stderr" || fail "a picture cut short was composed"
  grep -q "^$PICTURES/cut.png: " "$WORK/stderr" || fail "the failure says: $(cat "$WORK/stderr")"
  [ "$(stored)" = "$file" ] || fail "a refused change stored $(stored)"
  # Every hostile name: its picture's colour where its monitor is.
  for i in "${!HOSTILE_PATHS[@]}"; do
    j=$(((i + 1) % ${#HOSTILE_PATHS[@]}))
    "$PROBE" monitors "${HOSTILE_PATHS[$i]}" "${HOSTILE_PATHS[$j]}" >/dev/null || fail "the change of ${HOSTILE_NAMES[$i]} failed"
    composed_near "$(stored)" 400 300 "${HOSTILE_COLOURS[$i]}" || fail "${HOSTILE_NAMES[$i]} is not on the wide monitor"
    composed_near "$(stored)" 1100 400 "${HOSTILE_COLOURS[$j]}" || fail "${HOSTILE_NAMES[$j]} is not on the tall monitor"
  done
  # A phone's picture stored turned comes upright onto its monitor.
  "$PROBE" phone "$PICTURES/phone.jpg" 64 48
  "$PROBE" monitors "$PICTURES/phone.jpg" "$PICTURES/tall.png" >/dev/null
  composed_near "$(stored)" 100 300 '#ff0000' && composed_near "$(stored)" 700 300 '#0000ff' || fail "the phone's picture is not upright"
  # The newest few composed pictures are kept.
  [ "$(compgen -G "$HOME/.cache/hinatamado/spanned-*.png" | wc -l)" -le 4 ] || fail "the composed pictures pile up"
  # One picture for all again: no longer spanned over both.
  "$PROBE" apply "$PICTURES/wide.png"
  [ "$(gsettings get "$schema" picture-options)" = "'zoom'" ] || fail "one picture for all stays spanned"
  [[ $(stored) == */wide.png* && $(stored) != *spanned-* ]] || fail "one picture for all stores $(stored)"
  echo "ok: $desktop shows each monitor its picture in one composed picture, spanned"
done
nothing_executed
