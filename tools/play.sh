#!/usr/bin/env bash
# Sets up, builds (fully optimised, tools/build.sh --optimised) and runs kalgame on the sample world in
# data/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh --optimised --target kalgame
cd data
exec ../build-optimised/kalgame "$@"
