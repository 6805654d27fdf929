#!/usr/bin/env bash
# Plants a badly formatted C++ file, not added to git, in a copy of the
# format check, once in a git tree and once in a plain folder, and expects
# the check to name it, and not the same file in a build folder.
# Usage: tests/format/plant_unformatted.sh SOURCE_DIR CLANG_FORMAT
set -eu

source_dir=$(cd "$1" && pwd)
format=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
for kind in git plain; do
  tree=$work/$kind
  mkdir -p "$tree/tools" "$tree/panes" "$tree/build-old"
  cp "$source_dir/tools/check-format.sh" "$tree/tools/"
  cp "$source_dir/.clang-format" "$tree/"
  printf 'int formatted() { return 1; }\n' >"$tree/panes/formatted.cpp"
  if [ "$kind" = git ]; then
    git -C "$tree" init -q
    printf '/build*/\n' >"$tree/.gitignore"
    git -C "$tree" add .gitignore .clang-format tools panes
  fi
  printf 'int  planted( ) {return 1;}\n' >"$tree/panes/planted.cpp"
  cp "$tree/panes/planted.cpp" "$tree/build-old/planted.cpp"
  if out=$(bash "$tree/tools/check-format.sh" "$format" 2>&1); then
    echo "FAILED ($kind): the check passes a badly formatted file not in git"
    failures=$((failures + 1))
  elif ! grep -q '^panes/planted.cpp:' <<<"$out" || grep -q 'build-old' <<<"$out"; then
    echo "FAILED ($kind): the check does not name panes/planted.cpp alone:"
    printf '%s\n' "$out"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "the unformatted file is named, in a git tree and in a plain folder"
