#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs every one of them on its committed seed
# corpus, each for the given minutes (default 10), then prints one line per target: the runs, the edges
# and features covered ("cov:" and "ft:" of libFuzzer's last status line), and "clean" or the file of the
# input that failed (a crash, a leak, a timeout, undefined behaviour or an out-of-memory).
#
#   tools/fuzz.sh [-j JOBS] [minutes] [target ...]
#
#   -j JOBS   targets run side by side (default 1); each takes one core.
#   target    only these targets (names of fuzz/*.cpp without ".cpp"); default all.
#
# What a run finds new goes to build-fuzz/fuzz/corpus/<target>/, its log to build-fuzz/fuzz/logs/ and a
# failing input to build-fuzz/fuzz/artifacts/; the committed seeds in fuzz/corpus/ are only read.
# FUZZ_TIMEOUT (seconds, default 30) is the longest one input may take. Exits 1 when a target failed.
set -euo pipefail

# The whole script is one function read before it runs, and the line that calls it exits: editing the
# file while it runs is harmless.
main() {
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs=1
if [ "${1:-}" = "-j" ]; then
  jobs="${2:?-j needs a number}"
  shift 2
fi
minutes="${1:-10}"
[ $# -gt 0 ] && shift
# (0 minutes would be no limit at all for libFuzzer.)
case "$minutes" in
  '' | *[!0-9]* | 0) echo "fuzz.sh: minutes must be a positive whole number, not '$minutes'" >&2; exit 2 ;;
esac
case "$jobs" in
  '' | *[!0-9]* | 0) echo "fuzz.sh: -j needs a positive number, not '$jobs'" >&2; exit 2 ;;
esac

"$root/tools/setup.sh"

build="$root/build-fuzz"
mkdir -p "$build"
if ! { CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DBRENNAGARD_FUZZ=ON -DBRENNAGARD_TESTS=OFF &&
  cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-4}"; } >"$build/fuzz-build.log" 2>&1; then
  tail -n 40 "$build/fuzz-build.log" >&2
  echo "fuzz.sh: the build failed (whole log: $build/fuzz-build.log)" >&2
  exit 2
fi

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for source in "$root"/fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

out="$build/fuzz"
mkdir -p "$out/logs" "$out/artifacts"
# The objects that live for the whole process on purpose (the command prototypes) are no leak.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tools/lsan.supp}"
seconds=$((minutes * 60))

# Runs one target; its log holds libFuzzer's output and the sanitizers' reports.
run_target() {
  local target="$1"
  local program="$out/$target"
  if [ ! -x "$program" ]; then
    echo "fuzz.sh: no target $target" >"$out/logs/$target.log"
    return
  fi
  mkdir -p "$out/corpus/$target"
  rm -f "$out/artifacts/$target-"*
  # The map and history targets work in folders of their own: every path given is absolute.
  "$program" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-30}" -print_final_stats=1 \
    -artifact_prefix="$out/artifacts/$target-" "$out/corpus/$target" "$root/fuzz/corpus/$target" \
    >"$out/logs/$target.log" 2>&1 || true
}

running=0
for target in "${targets[@]}"; do
  echo "fuzz.sh: $target for $minutes min"
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

failed=0
printf '%-18s %10s %8s %8s  %s\n' target runs cov ft result
for target in "${targets[@]}"; do
  log="$out/logs/$target.log"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  status="$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -n 1 || true)"
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$status")"
  ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$status")"
  # A unit slower than 10 s is written too ("slow-unit-"), but only reported: the timeout fails a run.
  artifact="$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | grep -v -- '-slow-unit-' | tail -n 1 || true)"
  if [ -n "$artifact" ]; then
    result="FAILED: $artifact"
    failed=1
  elif grep -q '^fuzz.sh: no target' "$log" || [ -z "$runs" ]; then
    result="FAILED: did not run, see $log"
    failed=1
  elif grep -q '^SUMMARY: [A-Za-z]*Sanitizer' "$log"; then
    # A report made when the run ended (a leak of what the last inputs left) writes no unit.
    result="FAILED: sanitizer report at the end, see $log"
    failed=1
  else
    result=clean
  fi
  printf '%-18s %10s %8s %8s  %s\n' "$target" "${runs:--}" "${cov:--}" "${ft:--}" "$result"
done
return "$failed"
}

main "$@"; exit
