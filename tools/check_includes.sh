#!/usr/bin/env bash
# Checks the include edges between the source directories against the allowed table.
#
# Every '#include "brennagardlib/..."' and '#include "source/..."' in brennagardlib/ and source/ that
# crosses from one directory to another must be listed in the table (tools/include_edges.txt), except
# includes of the other directory's <dir>types.h, which are always allowed, and includes between the
# directories of one declared layer. The table's edges must not form a cycle, apart from the directories
# it declares one layer. An edge with a '#' reason (an exception against the layer order) counts as a
# cycle: the include goes, or the call goes through an interface that the upper directory registers.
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
declare -A layer_of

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
    elif [[ ${#words[@]} -ge 3 && "${words[0]}" == "layer" ]]; then
        # A layer is named by its first directory.
        for directory in "${words[@]:1}"; do
            if [[ -n "${layer_of[$directory]+set}" ]]; then
                echo "$table:$line_number: $directory is already in the layer of ${layer_of[$directory]}" >&2
                failed=1
            else
                layer_of[$directory]="${words[1]}"
            fi
        done
    elif [[ ${#words[@]} -eq 2 ]]; then
        edge_from+=("${words[0]}")
        edge_to+=("${words[1]}")
        if [[ -n "$reason" ]]; then
            # The edge still takes part in the cycle check below, which it fails by going against it.
            echo "$table:$line_number: ${words[0]} -> ${words[1]} is an exception against the layer order" \
                "($reason); it counts as a cycle: remove the include or register an interface from above"
            failed=1
        fi
    else
        echo "$table:$line_number: expected 'from to' or 'layer a b [c ...]'" >&2
        failed=1
    fi
done <"$table"

# True when the two directories were declared one layer.
same_layer() {
    [[ -n "${layer_of[$1]+set}" && "${layer_of[$1]}" == "${layer_of[$2]:-}" ]]
}

# True when a table entry (patterns allowed) lets $1 include $2. (No subshells: the check must stay
# fast.)
find_edge() {
    local i
    for i in "${!edge_from[@]}"; do
        # Unquoted right-hand sides: the table's words are glob patterns.
        # shellcheck disable=SC2053
        if [[ "$1" == ${edge_from[$i]} && "$2" == ${edge_to[$i]} ]]; then return 0; fi
    done
    return 1
}

# ---- The includes ----
declare -A decided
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
        if same_layer "$from" "$to" || find_edge "$from" "$to"; then
            decided[$key]="yes"
        else
            decided[$key]="no"
        fi
    fi
    if [[ "${decided[$key]}" == "no" ]]; then
        echo "$file:$number: $from -> $to ($header) is not an allowed edge in ${table#"$root"/}"
        failed=1
    fi
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]+"(brennagardlib|source)/' brennagardlib source)

# ---- Cycles among the ordered edges ----
# The directories that hold code; the directories of one declared layer count as one node.
mapfile -t directories < <(find brennagardlib source -type f \( -name '*.h' -o -name '*.cpp' \) -printf '%h\n' | sort -u)
declare -A node_of
for directory in "${directories[@]}"; do
    node_of[$directory]="${layer_of[$directory]:-$directory}"
done
declare -A successors
declare -A nodes
for from in "${directories[@]}"; do
    a="${node_of[$from]}"
    nodes[$a]=1
    for to in "${directories[@]}"; do
        b="${node_of[$to]}"
        [[ "$a" == "$b" ]] && continue
        if find_edge "$from" "$to"; then successors[$a]+=" $b"; fi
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
echo "check_includes: ${#decided[@]} edges between directories checked"
exit $failed
