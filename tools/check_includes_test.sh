#!/usr/bin/env bash
# Runs tools/check_includes.sh on small trees made here and checks what it finds: a forbidden edge with
# its file and line, the <dir>types.h exemption, patterns, a malformed table line, layers, a cycle and an
# exception line, which fails like a cycle.
set -u
checker="$(cd "$(dirname "$0")" && pwd)/check_includes.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# Makes the tree: brennagardlib/low, brennagardlib/high, source/game.
make_tree() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree/brennagardlib/low" "$work/tree/brennagardlib/high" "$work/tree/source/game"
    printf '#pragma once\n' >"$work/tree/brennagardlib/low/low.h"
    printf '#pragma once\n' >"$work/tree/brennagardlib/high/hightypes.h"
    printf '#pragma once\n#include "brennagardlib/low/low.h"\n' >"$work/tree/brennagardlib/high/high.h"
    printf '#include "brennagardlib/high/high.h"\n#include "brennagardlib/low/low.h"\n' >"$work/tree/source/game/game.cpp"
}

# expect <name> <exit code> <text the output must hold, or empty> <table lines...>
expect() {
    local name="$1" code="$2" text="$3"
    shift 3
    printf '%s\n' "$@" >"$work/table.txt"
    local output
    output="$("$checker" "$work/tree" "$work/table.txt" 2>&1)"
    local actual=$?
    if [[ $actual -ne $code ]]; then
        echo "FAIL $name: exit code $actual, expected $code"$'\n'"$output"
        failures=$((failures + 1))
    elif [[ -n "$text" && "$output" != *"$text"* ]]; then
        echo "FAIL $name: output lacks '$text'"$'\n'"$output"
        failures=$((failures + 1))
    fi
}

make_tree
expect "listed edges pass" 0 "" "brennagardlib/high brennagardlib/low" "source/* brennagardlib/*"
expect "an unlisted edge is reported with file and line" 1 \
    "brennagardlib/high/high.h:2: brennagardlib/high -> brennagardlib/low (brennagardlib/low/low.h)" \
    "source/* brennagardlib/*"
expect "a pattern covers only what it matches" 1 \
    "source/game/game.cpp:1: source/game -> brennagardlib/high" \
    "brennagardlib/high brennagardlib/low" "source/* brennagardlib/lo*"
expect "a malformed table line fails" 1 "table.txt:2:" \
    "brennagardlib/high brennagardlib/low" "source/game" "source/* brennagardlib/*"
expect "a cycle among ordered edges fails" 1 "form a cycle among" \
    "brennagardlib/high brennagardlib/low" "brennagardlib/low brennagardlib/high" "source/* brennagardlib/*"
expect "a pair declared one layer is no cycle" 0 "" \
    "layer brennagardlib/low brennagardlib/high" "brennagardlib/low brennagardlib/high" \
    "brennagardlib/high brennagardlib/low" "source/* brennagardlib/*"
expect "an exception line fails even where nothing includes across it" 1 "table.txt:2: brennagardlib/low -> source/game" \
    "brennagardlib/high brennagardlib/low" "brennagardlib/low source/game  # gone" "source/* brennagardlib/*"
expect "a directory in two layers fails" 1 "table.txt:2: brennagardlib/high is already in the layer" \
    "layer brennagardlib/low brennagardlib/high" "layer source/game brennagardlib/high" \
    "source/* brennagardlib/*"

# Three directories declared one layer include one another freely; an edge from outside still needs a line.
printf '#include "source/game/game.h"\n' >"$work/tree/brennagardlib/low/low.cpp"
expect "a layer of three directories lets each include the others" 0 "" \
    "layer brennagardlib/low brennagardlib/high source/game"
mkdir -p "$work/tree/brennagardlib/low2"
printf '#pragma once\n' >"$work/tree/brennagardlib/low2/low2.h"
expect "an edge out of a layer and back into it is a cycle" 1 "form a cycle among" \
    "layer brennagardlib/low brennagardlib/high source/game" "brennagardlib/low brennagardlib/low2" \
    "brennagardlib/low2 source/game"
make_tree

# Another directory's types header is no edge; its full header is.
printf '#include "brennagardlib/high/hightypes.h"\n' >"$work/tree/brennagardlib/low/low.cpp"
expect "a types header is always allowed" 0 "" "brennagardlib/high brennagardlib/low" "source/* brennagardlib/*"
printf '#include "brennagardlib/high/high.h"\n' >>"$work/tree/brennagardlib/low/low.cpp"
expect "a full header beside it is not" 1 "brennagardlib/low/low.cpp:2:" \
    "brennagardlib/high brennagardlib/low" "source/* brennagardlib/*"
expect "an exception is reported as a cycle though the include needs it" 1 "it counts as a cycle" \
    "brennagardlib/high brennagardlib/low" "brennagardlib/low brennagardlib/high  # kept for now" \
    "source/* brennagardlib/*"

if [[ $failures -gt 0 ]]; then exit 1; fi
echo "check_includes_test: all cases passed"
