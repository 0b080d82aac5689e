#!/usr/bin/env bash
# Start and stop under stress, under Wine: the real assistant against the
# practice game, "开始任务" / "停止任务" through its window CYCLES times
# (default 1000, about 5 minutes here). Prints the slowest stop and the
# assistant's thread, handle and memory counts; exits non-zero on a click
# after a stop, a wrong caption or counts that grew. Not part of
# scripts/test.sh, for its length.
#   bash tests/stress.sh [CYCLES]
set -euo pipefail
cd "$(dirname "$0")/.."
trap 'echo "stress: FAILED (status $?) at: $BASH_COMMAND" >&2' ERR
bash scripts/setup-machine.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target e2e-stress
source scripts/wine-env.sh
trap vxmr_wine_cleanup EXIT
source scripts/assistant-counts.sh
cd build/windows/tests
set +e
timeout 7200 wine e2e-stress.exe "${1:-1000}" | while IFS= read -r line; do
  line="${line%$'\r'}"  # Wine writes CR LF
  echo "$line"
  case "$line" in
    "measure: early") echo "  after 10 cycles: $(assistant_counts)" ;;
    "measure: late") echo "  at the end:      $(assistant_counts)" ;;
  esac
done
status=${PIPESTATUS[0]}
set -e
[[ $status -eq 0 ]] || echo "stress: FAILED: e2e-stress.exe ended with status $status" >&2
exit "$status"
