#!/usr/bin/env bash
# Sets up, builds and runs the program. Without a display it runs the demo on
# a virtual X server and saves a screenshot of the resulting desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
HINATAMADO_TESTS=OFF bash scripts/build.sh
exec bash scripts/demo.sh build
