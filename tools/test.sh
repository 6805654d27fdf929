#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan in build-test/ and runs
# every test; warnings are errors.  Exits non-zero when the build or any test
# fails.  CXX=clang++ tools/test.sh does the same with clang, in
# build-test-clang/.
set -eu

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# shellcheck source=tools/prepare.sh
. tools/prepare.sh
build='build-test'
# The tests check the format of every C++ file, run launch scripts in
# DOSBox's COMMAND.COM, watch ziz's file calls under strace, and run ziz in a
# real xterm on a virtual X server, build the Debian package twice, and share
# a folder through two FUSE mounts of it (bindfs).
ziz_packages+=(clang-format dosbox strace xterm xvfb xdotool dpkg-dev file bindfs)
case ${CXX:-} in
  *clang*)
    build='build-test-clang'
    ziz_packages+=(clang)
    ;;
esac
prepare_packages
prepare_utf8_locale

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

cmake -S . -B "$build" -DZIZ_SANITIZE=ON -DBUILD_TESTING=ON -DZIZ_WERROR=ON
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j8 --no-tests=error
