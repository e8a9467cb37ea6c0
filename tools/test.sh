#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# The benchmarks are compiled with the tests (not run), so a change that breaks one is caught here.
tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRENNAGARD_BENCH=ON >/dev/null
tools/build.sh
# The lobby server's database cases run on both back ends: PostgreSQL on a throw-away server with its
# socket in the build tree, stopped however the tests end (without it they skip, saying so).
pg_dir="$PWD/build/pgtest"
if tools/pg_test_server.sh start "$pg_dir" >/dev/null; then
  export BRENNAGARD_LOBBY_PG_DIR="$pg_dir"
  # By its full path: the tests run from the build folder. Stopping it leaves the tests' status.
  pg_tool="$PWD/tools/pg_test_server.sh"
  trap '"$pg_tool" stop "$pg_dir" || true' EXIT
fi
cd build
ctest --output-on-failure -j "$(nproc)"
