#!/usr/bin/env bash
# Builds ziz in Release (build-bench/) and measures it beside nnn and mc on
# the same generated drawings in an 80 x 25 pseudo-terminal: first frame,
# quit, Down, PgDn, the next pane, the tree read and peak memory, as medians
# with their ratios and the goals they meet.
#
#   tools/bench.sh [--runs N]
#
# Installs what is missing from Debian (python3, nnn, mc, hyperfine and the
# build packages); the drawings are made in build-bench/bench-data on the
# first run.  Exits non-zero when a goal is not met.
set -eu

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# shellcheck source=tools/prepare.sh
. tools/prepare.sh
ziz_packages+=(python3 nnn mc hyperfine)
prepare_packages
prepare_utf8_locale

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DZIZ_STATIC_RUNTIME=ON >/dev/null
cmake --build build-bench --target ziz -j "$(nproc)" >/dev/null

# Debian's python3 when there is one: the benchmark needs nothing else.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
exec "$python" bench/bench.py --ziz build-bench/ziz "$@"
