#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format makes of it
# with the tree's .clang-format, and names the file and the place.  Every
# file counts, committed or not yet added to git (ignored ones and the build
# folders aside).  Without clang-format it fails, saying how to get it.
# Usage: tools/check-format.sh [CLANG_FORMAT]
set -eu

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
format=${1:-clang-format}

if ! command -v "$format" >/dev/null; then
  echo "$format is missing, so the format of the C++ files is not checked:" \
    "install it (sudo apt-get install clang-format; tools/test.sh does)" >&2
  exit 1
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t listed < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
    grep -v '^build')
else
  mapfile -t listed < <(find . -path './build*' -prune -o -path ./.git -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print)
fi
# A file deleted but not yet out of git's index is no file to check.
files=()
for file in "${listed[@]}"; do
  [ -f "$file" ] && files+=("${file#./}")
done
[ ${#files[@]} -gt 0 ] || exit 0
if ! "$format" --dry-run --Werror "${files[@]}"; then
  echo "not formatted as .clang-format says: run clang-format -i on the files above" >&2
  exit 1
fi
