#!/usr/bin/env bash
# Builds everything once more with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ and runs every test there. Run after scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
# Tests that bound a process's address space leave the bound out here.
export HINATAMADO_SANITIZED=1
# LeakSanitizer cannot work where the container forbids tracing a process;
# there the run goes on without the leak check rather than failing on it.
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'int main() { return 0; }' >"$probe/probe.cpp"
g++ -fsanitize=address "$probe/probe.cpp" -o "$probe/probe"
probe_output=$("$probe/probe" 2>&1 || true)
if grep -q "LeakSanitizer has encountered a fatal error" <<<"$probe_output"; then
  echo "LeakSanitizer does not work here; running without the leak check" >&2
  ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}"
fi
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DHINATAMADO_TESTS=ON \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build build-asan -j"${JOBS:-$(nproc)}"
cd build-asan
ctest -j"${JOBS:-$(nproc)}" --output-on-failure --timeout 600
