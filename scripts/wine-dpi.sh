#!/usr/bin/env bash
# Runs one Windows program under Wine on a display scaled to DPI (120 is
# Windows' 125 %, 144 its 150 %), in a Wine prefix and on a virtual display of
# its own, so that the scaling never reaches the prefix the other tests share:
#   wine-dpi.sh DPI PROGRAM [ARGS...]
# The prefix is the shared one's folder with "-dpiDPI" appended, prepared on
# first use and kept; its server and the display end with the program. The
# display is VXMR_DPI_SCREEN (default 2560x1760x24), room for a game zoomed
# to 225 % below its address bar and page header. The program finds the DPI
# in VXMR_DPI. Exit status: the program's (124 when it ran out of time, as in
# scripts/wine-exec.sh).
set -u
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if (($# < 2)); then
  echo "usage: wine-dpi.sh DPI PROGRAM [ARGS...]" >&2
  exit 2
fi
export VXMR_DPI="$1"
shift
shared="${VXMR_WINE_PREFIX:-${WINEPREFIX:-$root/build/wine-prefix}}"
export VXMR_WINE_PREFIX="${shared%-dpi*}-dpi$VXMR_DPI"
export VXMR_SCREEN="${VXMR_DPI_SCREEN:-2560x1760x24}"
# A display and a server of our own, whatever the caller's environment has.
unset VXMR_DISPLAY_STARTED VXMR_XVFB_PID
source "$root/scripts/wine-env.sh" || exit 1
trap vxmr_wine_cleanup EXIT
"$root/scripts/wine-exec.sh" "$@"
