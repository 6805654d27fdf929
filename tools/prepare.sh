# Sourced by tools/demo.sh and tools/test.sh: installs the Debian packages
# that building and testing ziz need, and makes sure of a UTF-8 locale.
# shellcheck shell=bash

# libvterm-dev and ncurses-term (terminal descriptions beyond the base set)
# serve the tests that play ziz's output on a terminal emulator; libncurses-dev
# brings libtinfo, the reference that ziz's own terminfo reader is held to.
ziz_packages=(cmake g++ make pkg-config libncurses-dev libgtest-dev tmux locales
  libvterm-dev ncurses-term)

# Installs whichever of the packages is missing, with one apt-get update first.
# Uses sudo only when not root.
prepare_packages() {
  local missing=() p
  for p in "${ziz_packages[@]}"; do
    dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null ||
      { echo "missing packages: ${missing[*]} (and no sudo to install them)" >&2; return 1; }
    sudo=(sudo)
  fi
  echo "installing: ${missing[*]}" >&2
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}"
}

# ziz writes UTF-8 to the terminal by the locale's character widths and
# converts names with iconv: both need a UTF-8 locale.  Keeps the user's when
# it is UTF-8, else uses C.UTF-8.
prepare_utf8_locale() {
  case "$(locale charmap 2>/dev/null)" in
    UTF-8 | utf8) return 0 ;;
  esac
  if ! locale -a 2>/dev/null | grep -qi '^c\.utf-\?8$'; then
    echo "no UTF-8 locale found (C.UTF-8 is missing)" >&2
    return 1
  fi
  export LANG=C.UTF-8 LC_ALL=C.UTF-8
}

# Builds ziz in Release in ROOT/build and makes the demo drive there once
# (build/demo-drive, from demo/ with generated drawings); sets demo_drive to
# its path.  Run from ROOT.
prepare_demo() {
  local root=$1
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
  cmake --build build --target ziz ziz-run -j "$(nproc)"
  demo_drive=$root/build/demo-drive
  if [ ! -d "$demo_drive" ]; then
    rm -rf "$demo_drive.tmp"
    mkdir -p "$demo_drive.tmp"
    cp -R demo/. "$demo_drive.tmp"
    rm -f "$demo_drive.tmp/make-demo.sh"
    bash demo/make-demo.sh --times "$demo_drive.tmp"
    mv "$demo_drive.tmp" "$demo_drive"
  fi
}
