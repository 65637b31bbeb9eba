#!/usr/bin/env bash
# Cross-builds the Windows program into build-win32/ (build-win32/hinatamado.exe,
# one file that needs nothing else on Windows).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DHINATAMADO_TESTS="${HINATAMADO_TESTS:-ON}" -DHINATAMADO_BENCHMARKS="${HINATAMADO_BENCHMARKS:-OFF}"
cmake --build build-win32 -j"$(nproc)"
