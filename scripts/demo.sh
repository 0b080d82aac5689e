#!/usr/bin/env bash
# The assistant's main job, shown on a virtual display: builds what it needs,
# starts the practice game and the assistant under Wine, ticks the tasks and
# presses start through the assistant's own window, lets it play a short day
# of the practice game at five times real speed, then prints what happened
# and saves a screenshot, and the day in pictures: a strip of small frames
# from the moments each activity started and ended, clicks marked, and the
# assistant's run log of the day.
#   VXMR_DEMO_OUT      folder for the screenshot and the strip (default: build/demo)
#   VXMR_DEMO_SECONDS  how long to let it play at most (default: 120)
#   VXMR_DEMO_LOOK     plain or xp: the game's look and the matching image set
#                      (default: the scenario's, plain)
#   VXMR_DEMO_SCENARIO the day to play (default: tests/e2e/scenarios/demo.txt;
#                      demo-zoom125.txt beside it is the same day zoomed)
#   VXMR_DEMO_SCREEN   the virtual display (default: 1280x1024x24)
#   VXMR_DEMO_DPI      the display's scaling, 120 or 144 (default: none, 96),
#                      in a Wine prefix of its own beside the shared one
set -euo pipefail
cd "$(dirname "$0")/.."

# Whatever stops the demo early says where it stopped.
trap 'echo "demo: FAILED (status $?) at: $BASH_COMMAND" >&2' ERR

bash scripts/setup-machine.sh

out="${VXMR_DEMO_OUT:-build/demo}"
seconds="${VXMR_DEMO_SECONDS:-120}"
scenario="${VXMR_DEMO_SCENARIO:-tests/e2e/scenarios/demo.txt}"
[[ -f $scenario ]] || { echo "demo: FAILED: no scenario $scenario" >&2; exit 1; }
scenario_abs="$(cd "$(dirname "$scenario")" && pwd)/$(basename "$scenario")"
if [[ -n ${VXMR_DEMO_SCREEN:-} ]]; then export VXMR_SCREEN="$VXMR_DEMO_SCREEN"; fi
if [[ -n ${VXMR_DEMO_DPI:-} ]]; then
  # Scaling is read when Wine's server starts: a prefix of its own keeps it
  # away from the one the tests share.
  export VXMR_DPI="$VXMR_DEMO_DPI"
  export VXMR_WINE_PREFIX="${VXMR_WINE_PREFIX:-$PWD/build/wine-prefix}-dpi$VXMR_DPI"
fi

# A new Wine prefix is prepared while the build compiles, on a display of its
# own that ends with it; when that fails, the wine-env.sh below tries again
# and says why.
(source scripts/wine-env.sh >/dev/null 2>&1 && vxmr_wine_cleanup) &
prefix_job=$!
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target vxmr vexmoor-sim e2e-demo
wait "$prefix_job" || true

mkdir -p "$out"
out_abs="$(cd "$out" && pwd)"
# The game rewrites the strip as the day goes on: one left by an earlier run
# must not pass for this run's.
rm -f "$out_abs/vxmr-demo-day.png" "$out_abs/vxmr-demo-day.png.part" "$out_abs/vxmr.log"

source scripts/wine-env.sh
trap vxmr_wine_cleanup EXIT

status=0
(cd build/windows/tests && timeout $((seconds + 120)) wine e2e-demo.exe \
  "$(winepath -w "$scenario_abs")" "$seconds" \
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
