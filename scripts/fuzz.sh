#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer into build-fuzz/ and runs each.
# Usage: scripts/fuzz.sh [SECONDS]   each target for SECONDS (default 60)
#        scripts/fuzz.sh --runs N    each target for N inputs
#        scripts/fuzz.sh --ci SECONDS
#                                    what CI runs: each picture target (the
#                                    readers of files from anywhere, run at
#                                    every logon) for SECONDS, side by side,
#                                    the others for 20,000 inputs
# The seeds in fuzz/corpus/ are read; inputs found on the way go to
# build-fuzz/corpus/, and a failing input to build-fuzz/TARGET-crash-*.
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
# Runs one target; its status is the fuzzer's.
run_target() {
  local target=$1
  shift
  mkdir -p "build-fuzz/corpus/$target"
  "build-fuzz/fuzz/fuzz_$target" "$@" -artifact_prefix="build-fuzz/$target-" \
    "build-fuzz/corpus/$target" "fuzz/corpus/$target" >"build-fuzz/fuzz_$target.log" 2>&1
}
report() {
  local target=$1
  tail -n 60 "build-fuzz/fuzz_$target.log" >&2
  echo "fuzz_$target found a failing input; see build-fuzz/fuzz_$target.log" >&2
}
# The picture targets that run for a fixed time run side by side, each for
# that time, while the others run their inputs one after the other.
timed=()
timed_pids=()
for target in "${targets[@]}"; do
  if [ ${#picture_limit[@]} -gt 0 ] && [[ $picture_targets == *" $target "* ]]; then
    echo "== fuzz_$target ${picture_limit[*]} (beside the others)"
    run_target "$target" "${picture_limit[@]}" &
    timed+=("$target")
    timed_pids+=($!)
  fi
done
status=0
for target in "${targets[@]}"; do
  [[ " ${timed[*]} " == *" $target "* ]] && continue
  echo "== fuzz_$target ${limit[*]}"
  if ! run_target "$target" "${limit[@]}"; then
    report "$target"
    status=1
    break
  fi
  grep -E '^Done' "build-fuzz/fuzz_$target.log" || true
done
for i in "${!timed[@]}"; do
  if ! wait "${timed_pids[$i]}"; then
    report "${timed[$i]}"
    status=1
  else
    echo "== fuzz_${timed[$i]}: $(grep -E '^Done' "build-fuzz/fuzz_${timed[$i]}.log" || true)"
  fi
done
exit "$status"
