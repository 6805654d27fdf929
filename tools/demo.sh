#!/usr/bin/env bash
# Builds ziz and starts the launcher on the demo drive.
#
#   tools/demo.sh [ZIZ OPTIONS...]
#
# The first run copies demo/ to build/demo-drive and sets the drawings' dates
# there (git keeps none); later runs reuse that copy, so whatever ziz writes
# (VADUZU.BAT, \DD.DD, ZIZ.$$$, changed indexes and selectors) stays out of the
# repository.  Remove build/demo-drive to start again from the committed demo.
set -eu

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# shellcheck source=tools/prepare.sh
. tools/prepare.sh
prepare_packages
prepare_utf8_locale

prepare_demo "$root"
drive=$demo_drive

# The start directory is C:\ZIZ, where ZIZ.CFG and ROZERE.DAT lie.
cd "$drive/ZIZ"

# ziz-run finds build/ziz from bin/, runs the launch script that a launch
# leaves (the demo's template only echoes what it would start) and starts ziz
# again, until ziz is left with Esc or q.
exec "$root/bin/ziz-run" --drive "C=$drive" "$@"
