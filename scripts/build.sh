#!/usr/bin/env bash
# Configures and builds into build/ (the executable is build/hinatamado).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DHINATAMADO_TESTS="${HINATAMADO_TESTS:-ON}" -DHINATAMADO_BENCHMARKS="${HINATAMADO_BENCHMARKS:-OFF}"
cmake --build build -j"$(nproc)"
