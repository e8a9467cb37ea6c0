#!/usr/bin/env bash
# Formats every C++ file of the repository with .clang-format, or with --check lists the files
# whose formatting differs and exits 1. Generated tables are left as their generators write them.
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=${CLANG_FORMAT:-clang-format}
if ! command -v "$formatter" >/dev/null 2>&1; then
  echo "format: $formatter not found" >&2
  exit 2
fi
mapfile -t files < <(git ls-files -co --exclude-standard '*.cpp' '*.h' \
  | grep -v -E '^(brennagardlib/script/keywordtable\.cpp|brennagardlib/script/keywords\.h)$' \
  | while read -r f; do [ -f "$f" ] && echo "$f"; done)
if [ "${1:-}" = "--check" ]; then
  # One process for all files; each unformatted file is named once.
  if ! out=$("$formatter" --dry-run -Werror "${files[@]}" 2>&1); then
    echo "$out" | grep -o -E '^[^:]+\.(cpp|h)' | sort -u | sed 's/^/format: not formatted (run tools\/format.sh): /'
    exit 1
  fi
fi
"$formatter" -i "${files[@]}"
