#!/usr/bin/env bash
# The unattended day, under Wine: the real assistant with every task ticked
# once plays a whole day of the practice game in which every happening
# recurs (tests/e2e/scenarios/day.txt), then prints what the day offered and
# what was done, and the assistant's memory after the first hour and at the
# end. Not part of scripts/test.sh, for its length (HOURS x 60 x SCALE
# minutes).
#   bash scripts/soak.sh plain|xp [SCALE] [HOURS] [SCENARIO]
#     SCALE     the clock scale of both programs (default 0.02: fifty times real speed)
#     HOURS     game time to play (default 24)
set -euo pipefail
cd "$(dirname "$0")/.."
trap 'echo "soak: FAILED (status $?) at: $BASH_COMMAND" >&2' ERR
look="${1:?usage: scripts/soak.sh plain|xp [SCALE] [HOURS] [SCENARIO]}"
scale="${2:-0.02}" hours="${3:-24}"
scenario="$(cd "$(dirname "${4:-tests/e2e/scenarios/day.txt}")" && pwd)/$(basename "${4:-tests/e2e/scenarios/day.txt}")"

bash scripts/setup-machine.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target e2e-soak
source scripts/wine-env.sh
trap vxmr_wine_cleanup EXIT
source scripts/assistant-counts.sh
cd build/windows/tests
limit=$(awk -v h="$hours" -v s="$scale" 'BEGIN {printf "%d", h * 3600 * s + 300}')
set +e
timeout "$limit" wine e2e-soak.exe "$(winepath -w "$scenario")" "$hours" "$look" "$scale" | while IFS= read -r line; do
  line="${line%$'\r'}"  # Wine writes CR LF
  case "$line" in
    "measure: first hour") echo "  assistant after the first hour: $(assistant_counts)" ;;
    "measure: end") echo "  assistant at the end:           $(assistant_counts)" ;;
    "measure: "*) echo "  assistant at ${line#measure: } of game time:  $(assistant_counts)" ;;
    *) echo "$line" ;;
  esac
done
status=${PIPESTATUS[0]}
set -e
[[ $status -eq 0 ]] || echo "soak: FAILED: e2e-soak.exe ended with status $status" >&2
exit "$status"
