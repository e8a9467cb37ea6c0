#!/usr/bin/env bash
# Configures build-sanitize/ with AddressSanitizer and UndefinedBehaviorSanitizer
# (-DBRENNAGARD_SANITIZE=ON), builds it and runs every test there; any arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
if [ ! -f build-sanitize/build.ninja ]; then
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRENNAGARD_SANITIZE=ON >/dev/null
fi
cmake --build build-sanitize -j "${BUILD_JOBS:-6}"
cd build-sanitize
ctest --output-on-failure -j "$(nproc)" "$@"
