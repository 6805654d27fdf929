#!/usr/bin/env bash
# Builds ziz and starts the launcher on the demo drive with the launch going
# to DOS: DOSBox runs the launch script, whose CAD program is a stand-in on
# the demo drive (C:\ZO_DUV\ZO_DUV.BAT shows the drawing with DIR and waits
# for a key), and ziz comes back on the same drawing.
#
#   tools/demo-dos.sh [ZIZ-RUN OPTIONS...]
#
# The start directory is C:\ZIZDOS, with its own ZIZ.CFG and a ROZERE.DAT
# whose lines are DOS's.  DOSBox opens a window on the display; without one
# (over ssh) SDL_VIDEODRIVER=caca shows DOS in the terminal.  The drive is the
# copy that tools/demo.sh makes (build/demo-drive).
set -eu

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# shellcheck source=tools/prepare.sh
. tools/prepare.sh
ziz_packages+=(dosbox)
prepare_packages
prepare_utf8_locale

prepare_demo "$root"
drive=$demo_drive
# A copy made before the DOS demo was there gets its files, and keeps the rest.
[ -d "$drive/ZIZDOS" ] || cp -R demo/ZIZDOS "$drive/ZIZDOS"
[ -f "$drive/ZO_DUV/ZO_DUV.BAT" ] || cp demo/ZO_DUV/ZO_DUV.BAT "$drive/ZO_DUV/"

cd "$drive/ZIZDOS"
exec "$root/bin/ziz-run" --dos=dosbox --drive "C=$drive" "$@"
