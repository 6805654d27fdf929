#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format makes of it
# with the tree's .clang-format, and names the file and the place.
# Usage: tools/check-format.sh [CLANG_FORMAT]
set -eu

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
format=${1:-clang-format}

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
[ ${#files[@]} -gt 0 ] || exit 0
if ! "$format" --dry-run --Werror "${files[@]}"; then
  echo "not formatted as .clang-format says: run clang-format -i on the files above" >&2
  exit 1
fi
