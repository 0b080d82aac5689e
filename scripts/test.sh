#!/usr/bin/env bash
# Builds both builds of vxmr and runs every test: the portable code natively
# (with AddressSanitizer and UBSan, the threading tests also under
# ThreadSanitizer), then the Windows programs and their tests under Wine on a
# virtual display. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-machine.sh

jobs=$(nproc)
status=0
run() { echo "== $*"; "$@" || status=1; }

cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
run ctest --preset native -j "$jobs"

cmake --preset native-tsan >/dev/null
cmake --build --preset native-tsan -j "$jobs"
run ctest --preset native-tsan -j "$jobs"

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"

source scripts/wine-env.sh
trap vxmr_wine_cleanup EXIT
# Windows tests share one display and one wineserver: run them one at a time.
run ctest --preset windows

if [[ $status -ne 0 ]]; then
  echo "vxmr tests: FAILED"
else
  echo "vxmr tests: all passed"
fi
exit $status
