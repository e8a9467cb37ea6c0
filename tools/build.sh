#!/usr/bin/env bash
# Sets up the machine, then configures and builds the project into build/. The arguments go to
# cmake --build, e.g. tools/build.sh --target kalrun.
#
# With --optimised first, builds instead the build that is played and measured, into build-optimised/:
# -O3, link-time optimisation and profile-guided optimisation, with the benchmarks and without the tests,
# e.g. tools/build.sh --optimised --target kalgame. The profile comes from build-profile/, where kalrun,
# daily_bench and load_bench are built to count where they spend their time: kalrun plays the sample
# world (a copy of data/) for five years on all threads and one year on one, daily_bench plays a year of
# its generated world of 1,000 characters, without and with its events, on one thread and on all, and
# load_bench saves its generated world of 10,000 characters and loads the save (so that loading a game,
# which no play reaches, is optimised as played code, not as code never run). Whenever one of the
# programs is rebuilt (after any change to its code), or this script changes, they play again, and
# build-optimised/ is then built afresh with the new profile.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

# configure DIR OPTION...: configures DIR unless it is already configured with these options.
configure() {
  local dir="$1"
  shift
  if [ -f "$dir/build.ninja" ] && [ "$(cat "$dir/options.txt" 2>/dev/null)" = "$*" ]; then return; fi
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  echo "$*" >"$dir/options.txt"
}

if [ "${1:-}" != --optimised ]; then
  configure build
  exec cmake --build build "$@"
fi
shift

optimised=(-DBRENNAGARD_OPTIMISE_FULLY=ON -DBRENNAGARD_TESTS=OFF)
profile="$PWD/build-profile/profile"
configure build-profile "${optimised[@]}" -DBRENNAGARD_BENCH=ON \
  -DBRENNAGARD_PROFILE=generate -DBRENNAGARD_PROFILE_DIR="$profile"
# The programs that make the profile, as paths in build-profile/ (their targets are the last parts).
trainers=(kalrun bench/daily_bench bench/load_bench)
cmake --build build-profile --target "${trainers[@]##*/}"
stamp=build-profile/profile.stamp
stale=0
[ -f $stamp ] && [ ! tools/build.sh -nt $stamp ] || stale=1
for trainer in "${trainers[@]}"; do [ "build-profile/$trainer" -nt $stamp ] && stale=1; done
if [ $stale = 1 ]; then
  echo "build: playing the sample world and the benchmarks' worlds to make the optimised build's profile"
  rm -rf "$profile" $stamp
  world="$(mktemp -d -t kalgame_profile.XXXXXX)"
  trap 'rm -rf "$world"' EXIT
  cp -r data/. "$world/"
  build="$PWD"
  (
    cd "$world"
    export BRENNAGARD_HEADLESS=1
    "$build/build-profile/kalrun" days=1825 threads="$(nproc)" parallel_min=0
    "$build/build-profile/kalrun" days=365 threads=1
    "$build/build-profile/bench/daily_bench" --benchmark_filter='BM_YearOfDays/[01]/1000/' \
      --benchmark_min_time=0.01
    "$build/build-profile/bench/load_bench" --benchmark_filter='BM_LoadSave/10000/' --benchmark_min_time=0.01
  ) >"$world/output.txt" 2>&1 || {
    tail -n 5 "$world/output.txt" >&2
    echo "build: the profile's run failed" >&2
    exit 1
  }
  touch $stamp
fi

configure build-optimised "${optimised[@]}" -DBRENNAGARD_BENCH=ON \
  -DBRENNAGARD_PROFILE=use -DBRENNAGARD_PROFILE_DIR="$profile"
# Ninja does not see the profile as an input: a new one means building everything again.
if [ ! -f build-optimised/profile.stamp ] || [ $stamp -nt build-optimised/profile.stamp ]; then
  cmake --build build-optimised --target clean
  touch -r $stamp build-optimised/profile.stamp
fi
cmake --build build-optimised "$@"
