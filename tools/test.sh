#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# The benchmarks are compiled with the tests (not run), so a change that breaks one is caught here.
tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRENNAGARD_BENCH=ON >/dev/null
tools/build.sh
cd build
ctest --output-on-failure -j "$(nproc)"
