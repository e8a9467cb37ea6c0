#!/usr/bin/env bash
# Sets up, builds and runs kalgame on the sample world in data/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh --target kalgame
cd data
exec ../build/kalgame "$@"
