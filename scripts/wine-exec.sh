#!/usr/bin/env bash
# Runs one Windows program under Wine with a time limit: the emulator that
# ctest puts in front of every Windows test. The environment (WINEPREFIX,
# DISPLAY, ...) is set up by scripts/wine-env.sh.
set -u
source "$(dirname "$0")/wine-locale.sh"
limit="${VXMR_WINE_TIMEOUT:-300}"
exec timeout --kill-after=10 "$limit" wine "$@"
