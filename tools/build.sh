#!/usr/bin/env bash
# Sets up the machine, then configures and builds the project into build/. With --optimised first, into
# build-optimised/ instead, fully optimised (-O3 and link-time optimisation), with the benchmarks and
# without the tests: the build that is played and measured. The other arguments go to cmake --build,
# e.g. tools/build.sh --optimised --target kalgame.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
dir=build
options=()
if [ "${1:-}" = --optimised ]; then
  shift
  dir=build-optimised
  options=(-DBRENNAGARD_OPTIMISE_FULLY=ON -DBRENNAGARD_BENCH=ON -DBRENNAGARD_TESTS=OFF)
fi
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${options[@]}" >/dev/null
fi
cmake --build "$dir" "$@"
