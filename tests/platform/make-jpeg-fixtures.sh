#!/usr/bin/env bash
# Writes tests/platform/JpegFixtures.h: small JPEGs as libjpeg's cjpeg and
# ImageMagick write them, one for each way of coding a JPEG that the reduced
# decoder is to read or leave alone. Run it again only to change them:
#   bash tests/platform/make-jpeg-fixtures.sh   (needs libjpeg-turbo-progs, imagemagick)
# The picture is a grid of cells of 16x16 pixels (32x16 where the chroma is
# a quarter as wide), each of one colour (JpegFixtureCell in the header says
# which); the cells that lie whole in the picture carry a grey checkerboard of
# +-24 on top, which has no mean over any 8x8 block and so no DC term, but
# many AC coefficients.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# picture WIDTH HEIGHT grey|colour [CELL-WIDTH]: a plain PPM (or PGM of the red channel).
picture() {
  awk -v w="$1" -v h="$2" -v kind="$3" -v cw="${4:-16}" 'BEGIN {
    print (kind == "grey" ? "P2" : "P3"); print w, h; print 255
    for (y = 0; y < h; y++) for (x = 0; x < w; x++) {
      cx = int(x / cw); cy = int(y / 16)
      r = 60 + 40 * ((cx + 2 * cy) % 4); g = 50 + 45 * ((2 * cx + cy) % 4); b = 70 + 30 * ((cx * cy + cx) % 5)
      t = 0
      if ((cx + 1) * cw <= w && (cy + 1) * 16 <= h) t = (x + y) % 2 ? 24 : -24
      if (kind == "grey") print r + t; else print r + t, g + t, b + t
    }
  }'
}

# fixture NAME WIDTH HEIGHT grey|colour CELL-WIDTH CJPEG-OPTIONS...
fixture() {
  local name=$1 width=$2 height=$3 kind=$4 cell=$5
  shift 5
  picture "$width" "$height" "$kind" "$cell" >"$work/in.pnm"
  cjpeg -quality 90 "$@" "$work/in.pnm" >"$work/$name.jpg"
}

cat >"$work/dc-each-alone.scans" <<'EOF'
0: 0 0 0 0; 1: 0 0 0 0; 2: 0 0 0 0; 0: 1 63 0 0; 1: 1 63 0 0; 2: 1 63 0 0;
EOF
cat >"$work/dc-two-refinements.scans" <<'EOF'
0,1,2: 0 0 0 2; 0: 1 63 0 0; 0,1,2: 0 0 2 1; 1: 1 63 0 0; 2: 1 63 0 0; 0,1,2: 0 0 1 0;
EOF
cat >"$work/scan-each.scans" <<'EOF'
0; 1; 2;
EOF

fixture sampled-444 32 32 colour 16 -sample 1x1 -optimize
fixture sampled-420-odd 17 9 colour 16 -sample 2x2 -optimize
fixture sampled-422 48 32 colour 16 -sample 2x1 -optimize
fixture sampled-411 64 16 colour 32 -sample 4x1 -optimize
fixture grey 24 24 grey 16 -grayscale -optimize
fixture restarts 48 32 colour 16 -sample 2x2 -restart 1B
fixture progressive 48 32 colour 16 -sample 2x2 -progressive
fixture progressive-dc-alone 48 32 colour 16 -sample 2x2 -scans "$work/dc-each-alone.scans" -optimize
fixture progressive-refined-restarts 48 32 colour 16 -sample 1x1 -scans "$work/dc-two-refinements.scans" -restart 1B
fixture scan-each 40 24 colour 16 -sample 2x2 -scans "$work/scan-each.scans" -optimize
fixture arithmetic 16 16 colour 16 -arithmetic
fixture rgb 16 16 colour 16 -rgb -optimize
picture 16 16 colour >"$work/in.pnm"
convert "$work/in.pnm" -colorspace CMYK -quality 90 "$work/cmyk.jpg"

{
  echo '#pragma once'
  echo '// Written by tests/platform/make-jpeg-fixtures.sh; see there how.'
  echo '#include <string_view>'
  echo
  echo 'namespace hinatamado::testing {'
  echo
  echo '// The colour of the cell (x, y), as 0xRRGGBB; the grey fixture is the red'
  echo '// of it.'
  echo 'constexpr unsigned JpegFixtureCell(int x, int y) {'
  echo '    const unsigned r = 60 + 40 * ((x + 2 * y) % 4), g = 50 + 45 * ((2 * x + y) % 4),'
  echo '                   b = 70 + 30 * ((x * y + x) % 5);'
  echo '    return r << 16 | g << 8 | b;'
  echo '}'
  for jpg in "$work"/*.jpg; do
    name=$(basename "$jpg" .jpg)
    ident=$(echo "$name" | awk -F- '{ for (i = 1; i <= NF; i++) printf "%s", toupper(substr($i, 1, 1)) substr($i, 2) }')
    echo
    echo "inline constexpr std::string_view kJpeg$ident{"
    od -An -v -tx1 "$jpg" | tr -s ' \n' ' ' | fold -w 72 | sed 's/^ *//; s/ *$//; s/\([0-9a-f][0-9a-f]\)/\\x\1/g; s/ //g; s/^/    "/; s/$/"/'
    echo "    , $(stat -c %s "$jpg")};"
  done
  echo
  echo '}  // namespace hinatamado::testing'
} >JpegFixtures.h
