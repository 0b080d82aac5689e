#!/usr/bin/env bash
# Runs the player's-hand tests with real X input. A Windows program under Wine
# cannot start xdotool, so this script runs it for the test: the test leaves
# one command at a time as N.cmd in VXMR_REAL_INPUT_DIR, and waits for N.done.
#   player_hand_test.sh TEST_EXE WINE_EXEC [gtest arguments]
set -u
exe="$(realpath "$1")" wine_exec="$(realpath "$2")"
shift 2
if ! command -v xdotool >/dev/null 2>&1; then
  echo "player_hand_test: xdotool is not installed; the tests skip"
fi
dir="$(mktemp -d)"
bridge=""
trap '[[ -n $bridge ]] && kill "$bridge" 2>/dev/null; rm -rf "$dir"' EXIT
if command -v xdotool >/dev/null 2>&1; then
  (
    shopt -s nullglob
    while :; do
      for cmd in "$dir"/*.cmd; do
        read -r -a args <"$cmd"
        xdotool "${args[@]}"
        rm -f "$cmd"
        : >"${cmd%.cmd}.done"
      done
      sleep 0.02
    done
  ) &
  bridge=$!
  export VXMR_REAL_INPUT_DIR="$dir"
fi
cd "$(dirname "$exe")"
"$wine_exec" "$exe" "$@"
