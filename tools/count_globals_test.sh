#!/usr/bin/env bash
# Runs tools/count_globals.py on a small file made here and checks what it counts: mutable globals of
# every kind (namespace scope, anonymous namespace, static member definitions, static inline members,
# static and thread_local locals, a mutable pointer to constant data), and none of what is constant, only
# declared, or no variable at all; and that --why fails on a global without a reason.
set -u
counter="$(cd "$(dirname "$0")" && pwd)/count_globals.py"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/source/game"
cat >"$work/source/game/globals.cpp" <<'CPP'
#include <atomic>
#include <string>
#include <vector>

int plain;                                 // counted 1
// A reason for the next one.
int g_counter = 0;                         // counted 2
const char* g_name = "x";                  // counted 3: the pointer itself is mutable
const char* const NAME = "x";              // constant
constexpr int LIMIT = 3;                   // constant
const std::string TEXT = "t";              // constant
static const std::vector<int> TABLE{1, 2}; // constant
extern int g_elsewhere;                    // a declaration
int Function(int value);                   // a function
using Alias = int;
namespace {
std::atomic<int> g_hits{0};                // counted 4
int g_rows[] = {1, 2, 3};                  // counted 5
struct SShape {
    int width;
    static int s_made;
    static inline int s_inline = 0;        // counted 6
    static constexpr int SIZE = 2;
    int Area() const { return width * width; }
};
int SShape::s_made = 0;                    // counted 7
}  // namespace
int Function(int value) {
    static int calls = 0;                  // counted 8
    static const int ONCE = 1;             // constant
    thread_local std::vector<int> scratch; // counted 9
    int local = value + ONCE;
    const char* text = "{ static int s_inString = 0; }";
    return local + calls + static_cast<int>(scratch.size()) + (text ? 1 : 0);
}
/* static int s_inComment = 0; */

int g_bare;
CPP
failures=0
output="$(cd "$work" && python3 "$counter" --list source)"
if [[ "$(tail -n 1 <<<"$output")" != "mutable globals: 10 (1 without a reason, 1 thread_local, 2 in function bodies)"* ]]; then
    echo "FAIL count: expected 10 globals, 1 without a reason, 1 thread_local, 2 in function bodies"$'\n'"$output"
    failures=$((failures + 1))
fi
for expected in plain g_bare g_counter g_name g_hits g_rows s_inline "SShape::s_made" calls scratch; do
    if ! grep -q "$expected" <<<"$output"; then
        echo "FAIL $expected not listed"$'\n'"$output"
        failures=$((failures + 1))
    fi
done
if grep -qE 'NAME|LIMIT|TEXT|TABLE|elsewhere|ONCE|s_inString|s_inComment|int s_made;' <<<"$output"; then
    echo "FAIL a constant, a declaration or text was listed"$'\n'"$output"
    failures=$((failures + 1))
fi
if ! grep -q "g_counter = 0;.*counted 2$" <<<"$output" || grep -q "g_counter.*(no reason)" <<<"$output"; then
    echo "FAIL the comment above g_counter is its reason"$'\n'"$output"
    failures=$((failures + 1))
fi
if (cd "$work" && python3 "$counter" --why source >/dev/null); then
    echo "FAIL --why passed with globals that give no reason"
    failures=$((failures + 1))
fi
if [[ $failures -eq 0 ]]; then echo "count_globals: all cases passed"; fi
exit $((failures > 0))
