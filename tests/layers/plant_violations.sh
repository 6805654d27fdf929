#!/usr/bin/env bash
# Plants each kind of layer violation in a copy of the tree and expects the
# layer checks to catch it: includes that the build's include roots let
# through, a function and a variable of commands/ declared by hand and used
# from panes/, and stale links in an old build folder's include roots.
# Usage: tests/layers/plant_violations.sh SOURCE_DIR BUILD_DIR CXX
# (NM, AR and CMAKE from the environment, as the build uses them).
set -eu

source_dir=$(cd "$1" && pwd)
build_dir=$(cd "$2" && pwd)
cxx=$3
check=$source_dir/tools/check-layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# A copy of what configuring the tree needs.
copy_tree() {
  rm -rf "$work/src"
  mkdir "$work/src"
  (cd "$source_dir" && cp -r CMakeLists.txt packaging docs tools \
    platform console files panes commands shell ziz-run "$work/src/")
}

# The includes, each planted as the second line of a file of its own (case i
# in FOLDER/planted_i.EXT), with the fault the scan must say of it.  The
# headers they name are planted too, so that a file-relative name finds its
# header.
includes=(
  'panes/planted.cpp|#include "../commands/planted.h"|goes up with \.\.'
  'panes/planted.cpp|#include "panes/../commands/planted.h"|goes up with \.\.'
  'panes/planted.cpp|#include "commands/planted.h"|commands is not for panes'
  'panes/planted.h|#include <commands/planted.h>|commands is not for panes'
  'console/planted.cpp|#include "files/planted.h"|files is not for console'
  'platform/dos/planted.cpp|#include "platform/terminal/planted.h"|platform/terminal is not for platform'
  'platform/planted.cpp|#include "terminal/planted.h"|platform/terminal is not for platform'
  'platform/virtual/planted.cpp|#include "platform/terminal/planted.h"|platform/terminal is not for platform/virtual'
  'commands/planted.cpp|#include "platform/console.h"|platform/console.h is not for commands'
  'shell/planted.cpp|#include "platform/terminal/planted.h"|platform/terminal is not for shell'
  'files/planted.cpp|#include "tests/harness.h"|names no header of the layers'
)
copy_tree
for header in commands files platform/terminal; do
  printf '#pragma once\n' >"$work/src/$header/planted.h"
done
planted=()
for i in "${!includes[@]}"; do
  IFS='|' read -r file include reason <<<"${includes[$i]}"
  file=${file%/*}/planted_$i.${file##*.}
  printf '// Planted.\n%s\n' "$include" >"$work/src/$file"
  planted[i]=$file
done
# An include root opened to a layer above.
sed -i 's/^ziz_layer(ziz_panes \(.*\))/ziz_layer(ziz_panes \1 commands)/' "$work/src/CMakeLists.txt"
if out=$("$check" includes "$work/src" 2>&1); then
  fail "the scan passes every planted include"
fi
for i in "${!includes[@]}"; do
  IFS='|' read -r file include reason <<<"${includes[$i]}"
  grep -qE "^${planted[$i]}:2: .*$reason" <<<"$out" ||
    fail "${planted[$i]} with $include: the scan does not say '$reason' for it"
done
grep -q "^CMakeLists.txt: ziz_layer(ziz_panes \.\.\.) lists 'commands console" <<<"$out" ||
  fail "the scan does not say that ziz_panes's include root holds commands"
# A platform source outside the folders of its subsystems.
for file in platform/loose.cpp platform/misc/loose.cpp; do
  mkdir -p "$work/src/${file%/*}"
  printf '// Planted.\n' >"$work/src/$file"
done
out+=$'\n'$("$check" includes "$work/src" 2>&1 || true)
grep -q '^platform/loose.cpp: in no subsystem' <<<"$out" ||
  fail "the scan does not say that platform/loose.cpp is in no subsystem's folder"
grep -q '^platform/misc/loose.cpp: platform/misc is no subsystem' <<<"$out" ||
  fail "the scan does not say that platform/misc is no subsystem"
# Three headers that include each other in a loop, the last by a
# file-relative name.
printf '#pragma once\n#include "panes/loop_b.h"\n' >"$work/src/panes/loop_a.h"
printf '#pragma once\n#include "panes/loop_c.h"\n' >"$work/src/panes/loop_b.h"
printf '#pragma once\n#include "loop_a.h"\n' >"$work/src/panes/loop_c.h"
out+=$'\n'$("$check" includes "$work/src" 2>&1 || true)
grep -q '^panes/loop_a.h panes/loop_b.h panes/loop_c.h: include each other in a loop' <<<"$out" ||
  fail "the scan does not say that panes/loop_a.h, loop_b.h and loop_c.h include each other"
[ "$failures" -eq 0 ] || printf '%s\n' "$out"

# A function and a variable of commands/ declared by hand in panes/: the
# panes library builds, and the symbol check of the libraries catches it.
copy_tree
mkdir "$work/build"
cp "$build_dir"/libziz_*.a "$work/build/"
cat >"$work/src/commands/planted_command.cpp" <<'CPP'
int planted_count = 1;
void planted_command() { planted_count++; }
CPP
cat >"$work/src/panes/planted_call.cpp" <<'CPP'
#include "platform/platform.h"
extern int planted_count;
void planted_command();
int planted_call() {
  planted_command();
  return planted_count;
}
CPP
for planted in commands/planted_command panes/planted_call; do
  library=ziz_${planted%%/*}
  "$cxx" -std=c++20 -c -I"$build_dir/layers/$library" -I"$build_dir/generated" \
    "$work/src/$planted.cpp" -o "$work/${planted#*/}.cpp.o"
  (cd "$work" && "${AR:-ar}" rs "build/lib$library.a" "${planted#*/}.cpp.o" 2>/dev/null)
done
if out=$(NM=${NM:-nm} "$check" symbols "$work/build" 2>&1); then
  fail "a hand-declared call from panes/ to commands/ passes the symbol check"
else
  for symbol in 'planted_command()' planted_count; do
    grep -qF "panes/planted_call.cpp: $symbol -> defined in ziz_commands" <<<"$out" ||
      fail "the symbol check does not name $symbol:"$'\n'"$out"
  done
fi

# An old build folder whose include roots hold a link to a layer above and a
# link to another tree: configuring makes them again from the tree alone.
copy_tree
mkdir -p "$work/old/layers/ziz_panes" "$work/other/panes"
ln -s "$work/src/commands" "$work/old/layers/ziz_panes/commands"
ln -s "$work/other/panes" "$work/old/layers/ziz_panes/panes"
if ! "${CMAKE:-cmake}" -S "$work/src" -B "$work/old" -DBUILD_TESTING=OFF \
  -DCMAKE_CXX_COMPILER="$cxx" >"$work/configure.log" 2>&1; then
  fail "configuring the copy:"$'\n'"$(cat "$work/configure.log")"
else
  [ ! -e "$work/old/layers/ziz_panes/commands" ] ||
    fail "the stale commands link of ziz_panes survives configure"
  [ "$(readlink "$work/old/layers/ziz_panes/panes")" = "$work/src/panes" ] ||
    fail "ziz_panes's panes link still leads to $(readlink "$work/old/layers/ziz_panes/panes")"
fi

[ "$failures" -eq 0 ] || exit 1
echo "every planted violation caught (${#includes[@]} includes, an open include root, loose platform sources, an include loop, a hand-declared call, stale links)"
