#!/usr/bin/env bash
# Builds both builds of vxmr and runs every test: the portable code natively
# (with AddressSanitizer and UBSan, the threading tests also under
# ThreadSanitizer), then the Windows programs and their tests under Wine on a
# virtual display. Ends with one line per stage (passed, failed or skipped,
# and its wall time) and exits non-zero on any failure, naming what failed.
set -uo pipefail
cd "$(dirname "$0")/.."

if ! bash scripts/setup-machine.sh; then
  echo "vxmr tests: FAILED before building: scripts/setup-machine.sh (see the lines above)" >&2
  exit 1
fi

jobs=$(nproc)
declare -A result took
stages=(native tsan wine)
declare -A stage_name=([native]="native (ASan, UBSan)" [tsan]="native-tsan (ThreadSanitizer)" [wine]="windows (under Wine)")

# step STAGE COMMAND...: runs one command of a stage; on failure marks the
# stage failed, says which command failed, and returns non-zero.
step() {
  local stage="$1"
  shift
  echo "== $*"
  if ! "$@"; then
    echo "vxmr tests: stage ${stage_name[$stage]}: FAILED: $*" >&2
    result[$stage]=failed
    return 1
  fi
}

# run_stage STAGE PRESET [ctest args...]: configure, build, test.
run_stage() {
  local stage="$1" preset="$2" start=$SECONDS
  shift 2
  result[$stage]=passed
  step "$stage" cmake --preset "$preset" >/dev/null &&
    step "$stage" cmake --build --preset "$preset" -j "$jobs" &&
    step "$stage" ctest --preset "$preset" "$@"
  took[$stage]=$((SECONDS - start))
}

run_stage native native -j "$jobs"
run_stage tsan native-tsan -j "$jobs"

# Windows tests share one display and one wineserver: run them one at a time.
wine_stage() {
  source scripts/wine-env.sh || { echo "vxmr tests: FAILED: scripts/wine-env.sh could not prepare Wine" >&2; return 1; }
  trap vxmr_wine_cleanup EXIT
  run_stage wine windows
}
wine_start=$SECONDS
if ! wine_stage; then
  if [[ -z ${result[wine]:-} ]]; then
    result[wine]=failed
    took[wine]=$((SECONDS - wine_start))
  fi
fi

status=0
echo "vxmr tests, by stage:"
for s in "${stages[@]}"; do
  printf '  %-32s %-8s %4d s\n' "${stage_name[$s]}" "${result[$s]:-skipped}" "${took[$s]:-0}"
  [[ ${result[$s]:-skipped} == passed ]] || status=1
done
if [[ $status -ne 0 ]]; then
  echo "vxmr tests: FAILED" >&2
else
  echo "vxmr tests: all passed"
fi
exit $status
