#!/usr/bin/env bash
# Installs, from Debian's packages, what a fresh Debian 12 machine lacks to
# build, test and demonstrate vxmr, then checks that every program the
# scripts and tests call is there because one of those packages put it there.
# Safe to run again: it installs only what is missing.
#
#   scripts/setup-machine.sh           install what is missing, then check
#   scripts/setup-machine.sh --check   only check; exit 1 naming what is missing
set -euo pipefail

# Each package, and why it is here.
packages=(
  cmake ninja-build g++            # the native build
  clang libclang-rt-14-dev         # the fuzz targets (libFuzzer) and sanitizer runtimes
  googletest libgtest-dev          # GoogleTest: sources for the Windows build, library for the native one
  libbenchmark-dev                 # the benchmarks (native-release)
  g++-mingw-w64-x86-64-posix       # the Windows build (compiler, windres)
  wine wine64                      # wine, wineboot, wineserver, winepath and the 64-bit loader
  xvfb x11-utils                   # the virtual display and xdpyinfo, which waits for it
  fonts-wqy-microhei               # the CJK face of the assistant's captions, of the practice game's plain look, and of the real-font text tests
  fonts-arphic-uming               # a second CJK face (a Ming face of thin strokes) for the real-font text tests
  libfreetype-dev                  # FreeType, which draws the real-font text tests' labels (native tests only)
  imagemagick                      # the demo turns its screenshot into a PNG
  libstb-dev                       # header-only PNG writer (vxmr-tool --annotate, the game's strip; both builds), reader for tests; the plain look's font rasteriser
  procps                           # pgrep, for scripts/measure-cpu.sh
  xdotool                          # a player's real pointer and keys under Xvfb, for the player's-hand tests
  libspdlog-dev libfmt-dev         # the run log (header-only, for both builds)
  universal-ctags                  # each function's end line, for scripts/check-function-length.sh
)

# Every program that the scripts, the build and the test command call, with
# the package that should provide it (named in the message when it is not).
programs=(
  cmake:cmake ninja:ninja-build g++:g++ clang++:clang
  x86_64-w64-mingw32-gcc-posix:g++-mingw-w64-x86-64-posix
  x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64-posix
  x86_64-w64-mingw32-windres:g++-mingw-w64-x86-64-posix
  wine:wine wineboot:wine wineserver:wine winepath:wine
  Xvfb:xvfb xdpyinfo:x11-utils convert:imagemagick xdotool:xdotool
  ctags-universal:universal-ctags
  iconv:libc-bin getconf:libc-bin pgrep:procps timeout:coreutils awk:mawk sed:sed
)

# Files that are no program but that the build reads from a package.
files=(
  /usr/src/googletest/googletest/CMakeLists.txt:googletest
  /usr/share/fonts/truetype/wqy/wqy-microhei.ttc:fonts-wqy-microhei
  /usr/share/fonts/truetype/arphic/uming.ttc:fonts-arphic-uming
  /usr/include/freetype2/ft2build.h:libfreetype-dev
  /usr/include/spdlog/spdlog.h:libspdlog-dev
  /usr/include/fmt/core.h:libfmt-dev
  /usr/include/stb/stb_image_write.h:libstb-dev
)

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

install_missing() {
  local missing=() p
  for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
  ((${#missing[@]})) || return 0
  echo "setup: installing ${missing[*]} (and what they depend on)"
  local sudo=
  if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "setup: FAILED: not root and no sudo to install ${missing[*]}" >&2; exit 1; }
    sudo=sudo
  fi
  # Recommends are left out on purpose: the check below proves that what the
  # scripts call comes from a package listed above or one it depends on.
  if ! $sudo apt-get update -qq ||
     ! DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
    echo "setup: FAILED: apt-get install ${missing[*]}" >&2
    exit 1
  fi
}

# The packages listed above with everything they hard-depend on (Depends and
# Pre-Depends, never Recommends), as far as it is installed, one per line.
dependency_closure() {
  local listed=() p
  for p in "${packages[@]}"; do installed "$p" && listed+=("$p"); done
  ((${#listed[@]})) || return 0
  apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
    --no-breaks --no-replaces --no-enhances "${listed[@]}" 2>/dev/null |
    grep -v '^ ' | sed 's/:.*//; s/^<//; s/>$//' | sort -u
}

# Packages on every Debian system (Essential or priority required).
base_system() {
  dpkg-query -W -f='${Package} ${Essential} ${Priority}\n' 2>/dev/null |
    awk '$2 == "yes" || $3 == "required" { print $1 }'
}

# The package that owns a file, following symbolic links (alternatives) and
# the merged /usr, or nothing.
owner_of() {
  local path="$1" candidate owner
  for candidate in "$path" "$(readlink -f "$path")"; do
    for variant in "$candidate" "${candidate#/usr}" "/usr$candidate"; do
      owner="$(dpkg -S "$variant" 2>/dev/null | grep -v '^diversion' | head -1 | sed 's/[:,].*//')" || true
      if [[ -n "$owner" ]]; then echo "$owner"; return 0; fi
    done
  done
}

listed() {
  local p
  for p in "${packages[@]}"; do [[ $p == "$1" ]] && return 0; done
  return 1
}

# Where to look for a program or file: each copy on the PATH (a copy of our
# own in /usr/local/bin may stand in front of the package's), or the path.
copies_of() {
  if [[ $1 == /* ]]; then
    [[ -e $1 ]] && echo "$1"
  else
    type -ap "$1" 2>/dev/null || true
  fi
}

check() {
  local allowed failures=0 entry name package path owner owners fix
  allowed="$( { dependency_closure; base_system; } | sort -u)"
  for entry in "${programs[@]}" "${files[@]}"; do
    name="${entry%:*}" package="${entry##*:}"
    if listed "$package"; then
      fix="run scripts/setup-machine.sh, which installs $package"
    else
      fix="add the Debian package $package to the list in scripts/setup-machine.sh"
    fi
    owners=()
    while read -r path; do
      [[ -n $path ]] || continue
      owner="$(owner_of "$path")"
      if [[ -n $owner ]] && grep -qx "$owner" <<<"$allowed"; then owners=(ok); break; fi
      owners+=("${owner:-no package}: $path")
    done < <(copies_of "$name")
    if ((${#owners[@]} == 0)); then
      echo "setup: MISSING: $name is not installed; $fix" >&2
      failures=$((failures + 1))
    elif [[ ${owners[0]} != ok ]]; then
      echo "setup: INSTALLED BY HAND: $name (${owners[*]}) comes from no package that scripts/setup-machine.sh installs or depends on; $fix" >&2
      failures=$((failures + 1))
    fi
  done
  if ((failures)); then
    echo "setup: check FAILED: $failures program(s) or file(s) above" >&2
    return 1
  fi
  echo "setup: check passed: ${#programs[@]} programs and ${#files[@]} files, each from a listed package or one it depends on"
}

case "${1:-}" in
  --check) check ;;
  "") install_missing; check ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac
