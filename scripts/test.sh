#!/usr/bin/env bash
# Sets up, builds and runs every test: the Linux build, then the Windows
# build under Wine. Both run even when the first fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
HINATAMADO_TESTS=ON bash scripts/build.sh
HINATAMADO_TESTS=ON bash scripts/build-windows.sh
status=0
(cd build && ctest -j"$(nproc)" --output-on-failure --timeout 300) || status=1
(cd build-win32 && ctest -j"$(nproc)" --output-on-failure --timeout 300) || status=1
exit "$status"
