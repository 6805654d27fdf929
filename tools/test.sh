#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan in build-test/ and runs
# every test.  Exits non-zero when the build or any test fails.
set -eu

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# shellcheck source=tools/prepare.sh
. tools/prepare.sh
prepare_packages
prepare_utf8_locale

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

cmake -S . -B build-test -DZIZ_SANITIZE=ON -DZIZ_TESTS=ON -DZIZ_WERROR=ON
cmake --build build-test -j "$(nproc)"
ctest --test-dir build-test --output-on-failure -j8 --no-tests=error
