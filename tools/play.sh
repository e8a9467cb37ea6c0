#!/usr/bin/env bash
# Sets up the machine, builds kalgame alone (tools/build.sh --target kalgame, into build/) and runs it on
# the sample world in data/; the arguments go to kalgame.
#
# With --optimised first, builds instead the fully optimised, profile-guided kalgame of
# build-optimised/ (tools/build.sh --optimised, which plays the profile's worlds first: much longer on
# a fresh machine) and runs that.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
if [ "${1:-}" = --optimised ]; then
  shift
  tools/build.sh --optimised --target kalgame
  build=build-optimised
else
  tools/build.sh --target kalgame
fi
cd data
exec "../$build/kalgame" "$@"
