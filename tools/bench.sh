#!/usr/bin/env bash
# Builds one benchmark fully optimised (tools/build.sh --optimised) and runs it with the arguments that
# follow: tools/bench.sh daily_bench --benchmark_filter=BM_YearOfDays/0/10000.
set -euo pipefail
cd "$(dirname "$0")/.."
bench="$1"
shift
tools/build.sh --optimised --target "$bench"
exec "build-optimised/bench/$bench" "$@"
