#!/bin/sh
# Renders the program's SVG icon into a Windows icon file with the sizes the
# shell and the task bar ask for: `render-icon.sh ICON.svg OUT.ico`. Each size
# is drawn from the SVG itself, not scaled from another.
set -eu
for tool in rsvg-convert convert; do
  command -v "$tool" >/dev/null || { echo "render-icon.sh: no $tool (scripts/setup.sh installs it)" >&2; exit 1; }
done
svg=$1
out=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/hinatamado-icon.XXXXXX")
trap 'rm -rf "$work"' EXIT
set --
for size in 16 20 24 32 40 48 64 256; do
  rsvg-convert --width "$size" --height "$size" --output "$work/$size.png" "$svg"
  set -- "$@" "$work/$size.png"
done
# ImageMagick stores the 256-pixel image as PNG, the others as 32-bit bitmaps.
convert "$@" "$work/icon.ico"
mv "$work/icon.ico" "$out"
