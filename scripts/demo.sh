#!/usr/bin/env bash
# The assistant's main job, shown on a virtual display: builds what it needs,
# starts the assistant under Wine beside a browser window and saves a
# screenshot of what a player would see.
#   VXMR_DEMO_OUT  folder for the screenshot (default: build/demo)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-machine.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"

out="${VXMR_DEMO_OUT:-build/demo}"
mkdir -p "$out"
run_dir=build/demo/run
rm -rf "$run_dir"
cp -r build/windows/bin "$run_dir"

source scripts/wine-env.sh
trap vxmr_wine_cleanup EXIT

(cd "$run_dir" && exec timeout 120 wine vxmr.exe) &
assistant=$!

# Wait for the window, let start-up finish, then look.
for _ in $(seq 1 100); do
  if xdotool search --name "Korrin" >/dev/null 2>&1; then break; fi
  sleep 0.2
done
sleep 3
import -window root "$out/vxmr-demo.png"
echo "demo: screenshot saved to $out/vxmr-demo.png"

xdotool search --name "Korrin" 2>/dev/null | head -1 | xargs -r -I{} xdotool windowclose {} 2>/dev/null || true
wineserver -k >/dev/null 2>&1 || true
wait "$assistant" 2>/dev/null || true
