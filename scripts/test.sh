#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
HINATAMADO_TESTS=ON bash scripts/build.sh
cd build
ctest -j"$(nproc)" --output-on-failure --timeout 300
