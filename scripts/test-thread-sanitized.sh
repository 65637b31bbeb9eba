#!/usr/bin/env bash
# Builds the picture decoders' tests and those of the window's picture
# workers with ThreadSanitizer into build-tsan/ and runs them: the decoders
# read scans, rows and bands on threads of their own, and the window decodes
# its previews on a worker. Run after scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(platform_progressive_jpeg_test platform_jpeg_rows_test platform_picture_decoder_test
  platform_upright_copy_test platform_upright_picture_test platform_root_window_test ui_behaviour_tests ui_qt_tests)
flags="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHINATAMADO_TESTS=ON \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread"
cmake --build build-tsan -j"${JOBS:-$(nproc)}" --target "${targets[@]}"
# Every report fails its test; Qt Gui's own threads are taken on its word
# (scripts/tsan-suppressions.txt).
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan-suppressions.txt"
export HINATAMADO_SANITIZED=1
status=0
for target in "${targets[@]}"; do
  binary=$(find build-tsan/tests -type f -name "$target" -perm -u+x | head -n 1)
  echo "== $target"
  # Of the Qt views, the main window's tests are those of its picture
  # workers; Qt's own threads elsewhere (the file dialog's) are not
  # instrumented and not ours.
  filter='*'
  [ "$target" = ui_qt_tests ] && filter='MainWindowTest.*'
  (cd "$(dirname "$binary")" && QT_QPA_PLATFORM=offscreen "./$target" --gtest_brief=1 --gtest_filter="$filter") || status=1
done
exit "$status"
