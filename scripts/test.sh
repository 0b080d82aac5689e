#!/usr/bin/env bash
# Builds vxmr's builds and runs every test: the portable code natively (with
# AddressSanitizer and UBSan, the threading tests also under
# ThreadSanitizer), the two zoom tables in full in an optimised build (the
# sanitizers' build runs a sample of them), then the Windows programs and
# their tests under Wine on a virtual display. The Windows build comes first;
# its tests run once the native stages are done (they play the practice game
# at five times real speed and must not fall behind it), their output kept in
# build/windows-tests.log and shown when they end. Ends with one line per stage (passed, failed or
# skipped, and its wall time) and exits non-zero on any failure, naming what
# failed.
set -uo pipefail
cd "$(dirname "$0")/.."

if ! bash scripts/setup-machine.sh; then
  echo "vxmr tests: FAILED before building: scripts/setup-machine.sh (see the lines above)" >&2
  exit 1
fi

jobs=$(nproc)
declare -A result took
stages=(native tsan tables wine)
declare -A stage_name=([native]="native (ASan, UBSan)" [tsan]="native-tsan (ThreadSanitizer)"
  [tables]="zoom tables (optimised)" [wine]="windows (under Wine)")
all_start=$SECONDS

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

# run_stage STAGE CONFIGURE-PRESET BUILD-PRESET TEST-PRESET [ctest args...]:
# configure, build, test.
run_stage() {
  local stage="$1" configure="$2" build="$3" test="$4" start=$SECONDS
  shift 4
  result[$stage]=passed
  step "$stage" cmake --preset "$configure" >/dev/null &&
    step "$stage" cmake --build --preset "$build" -j "$jobs" &&
    step "$stage" ctest --preset "$test" "$@"
  took[$stage]=$((SECONDS - start))
}

# The Windows tests share one display and one wineserver: ctest runs them one
# at a time. Exits non-zero when Wine cannot be prepared or a test fails.
wine_tests() {
  trap 'exit 143' TERM
  source scripts/wine-env.sh || { echo "vxmr tests: FAILED: scripts/wine-env.sh could not prepare Wine"; exit 1; }
  trap vxmr_wine_cleanup EXIT
  ctest --preset windows
}

# An interrupt ends the Windows tests too (their process group: the job is
# started with job control on), and the EXIT trap inside ends Wine and the
# display.
wine_pid=
stop_wine_tests() {
  if [[ -n $wine_pid ]]; then kill -TERM -- "-$wine_pid" 2>/dev/null; fi
}
trap 'stop_wine_tests; exit 130' INT TERM

mkdir -p build
wine_log=build/windows-tests.log
wine_start=$SECONDS
result[wine]=passed
wine_built=
if step wine cmake --preset windows >/dev/null && step wine cmake --build --preset windows -j "$jobs"; then
  wine_built=1
fi
took[wine]=$((SECONDS - wine_start))

run_stage native native native native -j "$jobs"
run_stage tsan native-tsan native-tsan native-tsan -j "$jobs"
run_stage tables native-release zoom-tables zoom-tables -j "$jobs"

# The end-to-end tests play the practice game at five times real speed: on a
# two-core machine busy with the sanitizers' tests they fall behind the
# game's timers, so they run once the native stages are done.
if [[ -n $wine_built ]]; then
  wine_start=$((SECONDS - took[wine]))
  echo "== ctest --preset windows: under Wine, output in $wine_log"
  set -m
  wine_tests >"$wine_log" 2>&1 &
  wine_pid=$!
  set +m
fi

if [[ -n $wine_pid ]]; then
  wait "$wine_pid"
  wine_rc=$?
  wine_pid=
  echo "== ctest --preset windows (under Wine): $wine_log"
  cat "$wine_log"
  if ((wine_rc != 0)); then
    echo "vxmr tests: stage ${stage_name[wine]}: FAILED: ctest --preset windows (see $wine_log)" >&2
    result[wine]=failed
  fi
  took[wine]=$((SECONDS - wine_start))
fi

status=0
echo "vxmr tests, by stage:"
for s in "${stages[@]}"; do
  printf '  %-32s %-8s %4d s\n' "${stage_name[$s]}" "${result[$s]:-skipped}" "${took[$s]:-0}"
  [[ ${result[$s]:-skipped} == passed ]] || status=1
done
printf '  %-32s %-8s %4d s\n' "all of it" "" $((SECONDS - all_start))
if [[ $status -ne 0 ]]; then
  echo "vxmr tests: FAILED" >&2
else
  echo "vxmr tests: all passed"
fi
exit $status
