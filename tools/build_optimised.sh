#!/usr/bin/env bash
# Sets up the machine, then configures and builds targets of the project fully optimised (-O3 and
# link-time optimisation) into build-optimised/, the build that is played and measured:
# tools/build_optimised.sh --target kalgame.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
if [ ! -f build-optimised/build.ninja ]; then
  cmake -S . -B build-optimised -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRENNAGARD_OPTIMISE_FULLY=ON \
    -DBRENNAGARD_BENCH=ON -DBRENNAGARD_TESTS=OFF >/dev/null
fi
cmake --build build-optimised "$@"
