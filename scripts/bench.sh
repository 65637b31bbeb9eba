#!/usr/bin/env bash
# Builds and runs the benchmarks (settings file on big albums, the window on
# a big album).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
HINATAMADO_BENCHMARKS=ON bash scripts/build.sh
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen
for bench in build/bench/*_bench; do
  echo "== $(basename "$bench")"
  "$bench"
done
