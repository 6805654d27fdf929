#!/usr/bin/env bash
# Builds ziz twice and measures both beside nnn and mc on the same generated
# drawings in an 80 x 25 pseudo-terminal: first frame, quit, Down, PgDn, the
# next pane, the tree read, S and F over 4000 drawings and peak memory, as
# medians with paired ratios and the goals they meet.
#
#   build-bench/  the benchmark's build: Release, everything linked in
#                 (-DZIZ_STATIC=ON), measured as installed (build-bench/installed)
#   build-deb/    the Debian package as README's commands make it; the ziz it
#                 installs is measured as "deb"
#
#   tools/bench.sh [--runs N]
#
# Installs what is missing from Debian (python3, nnn, mc, strace, the
# build and packaging tools); the drawings are made in build-bench/bench-data
# on the first run.  Exits non-zero when a goal is not met.
set -eu

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# shellcheck source=tools/prepare.sh
. tools/prepare.sh
ziz_packages+=(python3 nnn mc dpkg-dev file strace)
prepare_packages
prepare_utf8_locale

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DZIZ_STATIC=ON >/dev/null
cmake --build build-bench --target ziz -j "$(nproc)" >/dev/null

# The package's own settings, nothing of the benchmark's.
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-deb -j "$(nproc)" >/dev/null
(cd build-deb && rm -f ziz_*.deb && cpack -G DEB >/dev/null)
rm -rf build-bench/package
dpkg-deb -x build-deb/ziz_*.deb build-bench/package

# Debian's python3 when there is one: the benchmark needs nothing else.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
# Each build as a user has it: installed, a copy of the linker's output, as
# `cmake --install` and dpkg leave their files.  (The linker's own output
# file starts measurably slower here than any copy of it; nobody runs it.)
rm -rf build-bench/installed
install -D -m 755 build-bench/ziz build-bench/installed/ziz
exec "$python" bench/bench.py --ziz build-bench/installed/ziz --package build-bench/package/usr/bin/ziz "$@"
