#!/usr/bin/env bash
# The assistant's main job, shown on a virtual display: builds what it needs,
# starts the practice game and the assistant under Wine, ticks the tasks and
# presses start through the assistant's own window, lets it play a short day
# of the practice game at five times real speed, then prints what happened
# and saves a screenshot, and the day in pictures: a strip of small frames
# from the moments each activity started and ended, clicks marked, and the
# assistant's run log of the day.
#   VXMR_DEMO_OUT      folder for the screenshot and the strip (default: build/demo)
#   VXMR_DEMO_SECONDS  how long to let it play (default: 100)
#   VXMR_DEMO_LOOK     plain or xp: the game's look and the matching image set
#                      (default: the scenario's, plain)
set -euo pipefail
cd "$(dirname "$0")/.."

# Whatever stops the demo early says where it stopped.
trap 'echo "demo: FAILED (status $?) at: $BASH_COMMAND" >&2' ERR

bash scripts/setup-machine.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target vxmr vexmoor-sim e2e-demo

out="${VXMR_DEMO_OUT:-build/demo}"
seconds="${VXMR_DEMO_SECONDS:-100}"
mkdir -p "$out"
out_abs="$(cd "$out" && pwd)"
# The game rewrites the strip as the day goes on: one left by an earlier run
# must not pass for this run's.
rm -f "$out_abs/vxmr-demo-day.png" "$out_abs/vxmr-demo-day.png.part" "$out_abs/vxmr.log"

source scripts/wine-env.sh
trap vxmr_wine_cleanup EXIT

status=0
(cd build/windows/tests && timeout $((seconds + 120)) wine e2e-demo.exe \
  "$(winepath -w "$PWD/../../../tests/e2e/scenarios/demo.txt")" "$seconds" \
  "$(winepath -w "$out_abs/vxmr-demo.bmp")" --strip "$(winepath -w "$out_abs/vxmr-demo-day.png")" \
  --run-log "$(winepath -w "$out_abs/vxmr.log")" ${VXMR_DEMO_LOOK:+--look "$VXMR_DEMO_LOOK"}) || status=$?
if [[ -f "$out_abs/vxmr-demo.bmp" ]]; then
  convert "$out_abs/vxmr-demo.bmp" "$out_abs/vxmr-demo.png" && rm -f "$out_abs/vxmr-demo.bmp"
  echo "demo: screenshot saved to $out/vxmr-demo.png"
fi
if [[ -f "$out_abs/vxmr-demo-day.png" ]]; then
  echo "demo: the day in pictures saved to $out/vxmr-demo-day.png"
fi
if [[ -f "$out_abs/vxmr.log" ]]; then
  echo "demo: the assistant's run log of the day saved to $out/vxmr.log"
fi
case $status in
  0) ;;
  124 | 137) echo "demo: FAILED: e2e-demo.exe did not end within $((seconds + 120)) s" >&2 ;;
  *) echo "demo: FAILED: e2e-demo.exe ended with status $status (its lines above say what it saw)" >&2 ;;
esac
exit $status
