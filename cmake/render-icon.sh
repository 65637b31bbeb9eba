#!/bin/sh
# Renders the program's SVG icon into a Windows icon file with the sizes the
# shell and the task bar ask for: `render-icon.sh ICON.svg OUT.ico`. Each size
# is drawn from the SVG itself, not scaled from another.
set -eu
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
