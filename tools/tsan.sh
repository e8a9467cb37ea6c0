#!/usr/bin/env bash
# Configures build-tsan/ with ThreadSanitizer, builds only the test program of the daily update and runs
# its tests of the parallel passes there (the same world on one thread and on all). Any arguments go to
# the test program (for instance another --gtest_filter).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
if [ ! -f build-tsan/build.ninja ]; then
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer -g" \
    -DCMAKE_C_FLAGS="-fsanitize=thread -fno-omit-frame-pointer -g" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
fi
cmake --build build-tsan -j "${BUILD_JOBS:-6}" --target application_tests
# A race stops the run with a report; the scheduler's task hand-offs, which its uninstrumented library
# makes, are suppressed (tools/tsan.supp).
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tools/tsan.supp:${TSAN_OPTIONS:-}"
cd build-tsan/tests/application
if [ "$#" -eq 0 ]; then
  set -- --gtest_filter='DailyUpdateTest.*Thread*:DailyUpdateTest.AParallelPass*'
fi
./application_tests "$@"
