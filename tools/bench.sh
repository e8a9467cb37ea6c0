#!/usr/bin/env bash
# Builds one benchmark fully optimised (tools/build_optimised.sh) and runs it with the arguments that
# follow: tools/bench.sh daily_bench --benchmark_filter=BM_YearOfDays/0/10000.
set -euo pipefail
cd "$(dirname "$0")/.."
bench="$1"
shift
tools/build_optimised.sh --target "$bench"
exec "build-optimised/bench/$bench" "$@"
