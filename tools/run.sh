#!/usr/bin/env bash
# Builds kalrun and runs it on a fresh copy of the sample world (data/ itself stays untouched); the
# arguments go to kalrun, e.g. tools/run.sh days=365 save=year timing. Prints the copy's folder last.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh --target kalrun >/dev/null
world="$(mktemp -d -t kalrun.XXXXXX)"
for entry in data/*; do
  case "$(basename "$entry")" in logs | "save games") ;; *) cp -r "$entry" "$world/" ;; esac
done
cd "$world"
BRENNAGARD_HEADLESS=1 "$OLDPWD/build/kalrun" "$@" 2>"$world/stderr.txt" || {
  status=$?
  tail -n 1 "$world/stderr.txt" >&2
  echo "world: $world" >&2
  exit "$status"
}
echo "world: $world"
