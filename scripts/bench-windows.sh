#!/usr/bin/env bash
# Builds the Windows program's benchmark and runs it under Wine in a Wine
# session of its own: the settings store against the system's profile
# functions, as ratios; the Win32 window with a large album and a huge
# picture.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
HINATAMADO_TESTS=OFF HINATAMADO_BENCHMARKS=ON bash scripts/build-windows.sh
session=$(mktemp -d)
trap 'sh tests/win32/wine-session.sh stop "$session"' EXIT
sh tests/win32/wine-session.sh start "$session"
echo "== profile_bench (under $(/usr/lib/wine/wine64 --version))"
HINATAMADO_WINE_SESSION=$session sh cmake/wine-run.sh build-win32/bench/win32/profile_bench.exe
echo "== window_bench"
HINATAMADO_WINE_SESSION=$session sh cmake/wine-run.sh build-win32/bench/win32/window_bench.exe
