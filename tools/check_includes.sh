#!/usr/bin/env bash
# Checks the include edges between the source directories against the allowed table.
#
# Every '#include "brennagardlib/..."' and '#include "source/..."' in brennagardlib/ and source/ that
# crosses from one directory to another must be listed in the table (tools/include_edges.txt), except
# includes of the other directory's <dir>types.h, which are always allowed. The table's edges must not
# form a cycle, apart from the pairs it declares one layer. Exceptions against the layer order (edges
# with a '#' reason) are allowed for the include check, left out of the cycle check, and counted.
#
# Usage: tools/check_includes.sh [root [table]]. Exit code 0 when everything is allowed, 1 otherwise.
set -u

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
table="${2:-$root/tools/include_edges.txt}"
cd "$root" || exit 1
if [[ ! -r "$table" ]]; then
    echo "check_includes: cannot read the table $table" >&2
    exit 1
fi

failed=0
edge_from=()
edge_to=()
edge_reason=()
layer_a=()
layer_b=()

# ---- The table ----
line_number=0
while IFS= read -r line || [[ -n "$line" ]]; do
    line_number=$((line_number + 1))
    reason=""
    if [[ "$line" == *"#"* ]]; then
        reason="${line#*#}"
        reason="${reason#"${reason%%[![:space:]]*}"}"
        line="${line%%#*}"
    fi
    read -r -a words <<<"$line"
    if [[ ${#words[@]} -eq 0 ]]; then
        continue
    elif [[ ${#words[@]} -eq 3 && "${words[0]}" == "layer" ]]; then
        layer_a+=("${words[1]}")
        layer_b+=("${words[2]}")
    elif [[ ${#words[@]} -eq 2 ]]; then
        edge_from+=("${words[0]}")
        edge_to+=("${words[1]}")
        edge_reason+=("$reason")
    else
        echo "$table:$line_number: expected 'from to', 'from to # reason' or 'layer a b'" >&2
        failed=1
    fi
done <"$table"

# True when the two directories were declared one layer.
same_layer() {
    local i
    for i in "${!layer_a[@]}"; do
        if [[ ("$1" == "${layer_a[$i]}" && "$2" == "${layer_b[$i]}") ||
            ("$1" == "${layer_b[$i]}" && "$2" == "${layer_a[$i]}") ]]; then
            return 0
        fi
    done
    return 1
}

# Sets found to the index of the first table entry (patterns allowed) that lets $1 include $2; fails
# for none. With $3 = order, exceptions do not count. (No subshells: the check must stay fast.)
found=""
find_edge() {
    local i
    for i in "${!edge_from[@]}"; do
        # Unquoted right-hand sides: the table's words are glob patterns.
        # shellcheck disable=SC2053
        if [[ "$1" == ${edge_from[$i]} && "$2" == ${edge_to[$i]} ]]; then
            if [[ "${3:-}" == order && -n "${edge_reason[$i]}" ]]; then continue; fi
            found="$i"
            return 0
        fi
    done
    return 1
}

# ---- The includes ----
declare -A decided
declare -A used
while IFS= read -r hit; do
    file="${hit%%:*}"
    rest="${hit#*:}"
    number="${rest%%:*}"
    text="${rest#*:}"
    header="${text#*\"}"
    header="${header%%\"*}"
    from="${file%/*}"
    to="${header%/*}"
    [[ "$from" == "$to" ]] && continue
    # Another directory's <dir>types.h holds ids, constants and forward declarations only.
    [[ "${header##*/}" == "${to##*/}types.h" ]] && continue
    key="$from $to"
    if [[ -z "${decided[$key]+set}" ]]; then
        if find_edge "$from" "$to"; then
            decided[$key]="$found"
        elif same_layer "$from" "$to"; then
            decided[$key]="layer"
        else
            decided[$key]="no"
        fi
    fi
    if [[ "${decided[$key]}" == "no" ]]; then
        echo "$file:$number: $from -> $to ($header) is not an allowed edge in ${table#"$root"/}"
        failed=1
    else
        used[${decided[$key]}]=1
    fi
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]+"(brennagardlib|source)/' brennagardlib source)

# ---- Cycles among the ordered edges ----
# The directories that hold code; a pair declared one layer counts as one node.
mapfile -t directories < <(find brennagardlib source -type f \( -name '*.h' -o -name '*.cpp' \) -printf '%h\n' | sort -u)
declare -A node_of
for directory in "${directories[@]}"; do
    node_of[$directory]="$directory"
    for i in "${!layer_a[@]}"; do
        [[ "$directory" == "${layer_b[$i]}" ]] && node_of[$directory]="${layer_a[$i]}"
    done
done
declare -A successors
declare -A nodes
for from in "${directories[@]}"; do
    a="${node_of[$from]}"
    nodes[$a]=1
    for to in "${directories[@]}"; do
        b="${node_of[$to]}"
        [[ "$a" == "$b" ]] && continue
        if find_edge "$from" "$to" order; then successors[$a]+=" $b"; fi
    done
done
# Removes nodes without a successor among the remaining ones until none can go: what is left lies on
# or above a cycle.
declare -A remaining
for node in "${!nodes[@]}"; do remaining[$node]=1; done
changed=1
while [[ $changed -eq 1 ]]; do
    changed=0
    for node in "${!remaining[@]}"; do
        leaf=1
        for next in ${successors[$node]:-}; do
            if [[ -n "${remaining[$next]+set}" ]]; then
                leaf=0
                break
            fi
        done
        if [[ $leaf -eq 1 ]]; then
            unset "remaining[$node]"
            changed=1
        fi
    done
done
if [[ ${#remaining[@]} -gt 0 ]]; then
    echo "The allowed edges of ${table#"$root"/} form a cycle among: ${!remaining[*]}"
    failed=1
fi

# ---- Summary ----
exceptions=0
for i in "${!edge_from[@]}"; do
    [[ -z "${edge_reason[$i]}" ]] && continue
    exceptions=$((exceptions + 1))
    if [[ -z "${used[$i]+set}" ]]; then
        # A stale exception would let the edge come back unnoticed: the table must stay tight.
        echo "error: the exception ${edge_from[$i]} -> ${edge_to[$i]} is no longer used; remove it from the table"
        failed=1
    fi
done
echo "check_includes: ${#decided[@]} edges between directories checked; $exceptions exceptions against the layer order remain"
exit $failed
