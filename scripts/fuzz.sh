#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer into build-fuzz/ and runs each.
# Usage: scripts/fuzz.sh [SECONDS]   each target for SECONDS (default 60)
#        scripts/fuzz.sh --runs N    each target for N inputs
#        scripts/fuzz.sh --ci SECONDS
#                                    what CI runs: each picture target (the
#                                    readers of files from anywhere, run at
#                                    every logon) for SECONDS, the others for
#                                    20,000 inputs
# The seeds in fuzz/corpus/ are read; inputs found on the way go to
# build-fuzz/corpus/, and a failing input to build-fuzz/crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
picture_targets=" picture_decoder picture_metadata jpeg_dc_picture jpeg_integrity progressive_jpeg "
picture_limit=()
if [ "${1:-}" = --runs ]; then
  limit=(-runs="${2:?usage: scripts/fuzz.sh --runs N}")
elif [ "${1:-}" = --ci ]; then
  limit=(-runs=20000)
  picture_limit=(-max_total_time="${2:?usage: scripts/fuzz.sh --ci SECONDS}")
else
  limit=(-max_total_time="${1:-60}")
fi
compiler=$(command -v clang++-14 || command -v clang++) || { echo "the fuzz targets need clang (package clang-14)" >&2; exit 1; }
targets=(settings_file schedule desktop_entry_exec file_dialog_buffer user_dirs picture_decoder follow
  picture_metadata jpeg_dc_picture jpeg_integrity progressive_jpeg)

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$compiler" \
  -DHINATAMADO_FUZZ=ON -DHINATAMADO_TESTS=OFF
cmake --build build-fuzz -j"${JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Leaks of the system's codec libraries only, never of the program's code.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
for target in "${targets[@]}"; do
  these=("${limit[@]}")
  if [ ${#picture_limit[@]} -gt 0 ] && [[ $picture_targets == *" $target "* ]]; then these=("${picture_limit[@]}"); fi
  echo "== fuzz_$target ${these[*]}"
  mkdir -p "build-fuzz/corpus/$target"
  log="build-fuzz/fuzz_$target.log"
  if ! "build-fuzz/fuzz/fuzz_$target" "${these[@]}" -artifact_prefix=build-fuzz/ \
      "build-fuzz/corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "fuzz_$target found a failing input; see $log" >&2
    exit 1
  fi
  grep -E '^Done' "$log" || true
done
