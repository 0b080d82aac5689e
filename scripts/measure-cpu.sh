#!/usr/bin/env bash
# Measures the CPU the assistant uses while it plays a scenario on the
# practice game under Wine, read from Linux's own accounting of its process
# (Wine's GetProcessTimes undercounts).
#
#   scripts/measure-cpu.sh SCENARIO SECONDS FROM TO [--clock-scale S] [--set KEY=VALUE]...
#
# Runs the demo driver for SECONDS at the given clock scale with the given
# settings written before start (none: the demo's own ticks) and prints the CPU time of vxmr.exe, vexmoor-sim.exe
# and the wineserver between FROM and TO seconds after vxmr.exe appeared, as
# a share of one core.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $# -lt 4 ]]; then
  sed -n '2,12p' "$0" >&2
  exit 2
fi
scenario="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
seconds="$2" from="$3" to="$4"
shift 4

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target vxmr vexmoor-sim e2e-demo >/dev/null

source scripts/wine-env.sh
trap vxmr_wine_cleanup EXIT
out="$(mktemp -d)"
trap 'vxmr_wine_cleanup; rm -rf "$out"' EXIT

options=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --clock-scale) options+=(--clock-scale "$2"); shift 2 ;;
    --set) printf '%s\n' "$2" >>"$out/settings.txt"; shift 2 ;;
    *) echo "measure-cpu: unknown option $1" >&2; exit 2 ;;
  esac
done
[[ -f "$out/settings.txt" ]] && options+=(--settings "$(winepath -w "$out/settings.txt")")

(cd build/windows/tests && timeout $((seconds + 120)) wine e2e-demo.exe "$(winepath -w "$scenario")" "$seconds" \
  "$(winepath -w "$out/shot.bmp")" "${options[@]}" >"$out/demo.txt" 2>&1) &
driver=$!

# The first process named $1 (Wine names a program's process after its
# file) that runs in this script's Wine prefix, or nothing. By name, not
# command line: the shell that started this script may have the name on its
# command line. By prefix: other runs on the machine (tests, another
# checkout's demo) have processes of the same names.
pid_of() {
  local pid
  for pid in $(pgrep -x "$1"); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      echo "$pid"
      return 0
    fi
  done
}

# utime + stime in clock ticks of that process, or nothing.
ticks_of() {
  local pid
  pid="$(pid_of "$1")"
  [[ -n "$pid" && -r /proc/$pid/stat ]] || return 0
  # Fields 14 and 15, counted after the command name's closing parenthesis.
  sed 's/^.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}'
}

for _ in $(seq 1 600); do
  [[ -n "$(ticks_of 'vxmr\.exe')" ]] && break
  sleep 0.1
done
[[ -n "$(ticks_of 'vxmr\.exe')" ]] || { echo "measure-cpu: vxmr.exe did not start" >&2; cat "$out/demo.txt" >&2; exit 1; }
appeared=$(date +%s.%N)

sample() { echo "$(ticks_of 'vxmr\.exe') $(ticks_of 'vexmoor-sim\.exe') $(ticks_of 'wineserver(64)?')"; }
calc() { awk "BEGIN { v = $1; printf \"%.3f\", (v < 0 ? 0 : v) }"; }
sleep "$(calc "$appeared + $from - $(date +%s.%N)")"
read -r a0 g0 w0 <<<"$(sample)"
t0=$(date +%s.%N)
sleep "$(calc "$to - $from")"
read -r a1 g1 w1 <<<"$(sample)"
t1=$(date +%s.%N)
wait "$driver" || true

hz=$(getconf CLK_TCK)
share() { awk "BEGIN { printf \"%.1f\", 100 * ($2 - $1) / $hz / ($t1 - $t0) }"; }
echo "measure-cpu: $(basename "$scenario") ${options[*]:0:2} $(tr "\n" " " < "$out/settings.txt" 2>/dev/null), from ${from}s to ${to}s after vxmr.exe appeared"
echo "  vxmr.exe         $(share "$a0" "$a1") % of one core"
echo "  vexmoor-sim.exe  $(share "$g0" "$g1") % of one core"
echo "  wineserver       $(share "${w0:-0}" "${w1:-0}") % of one core"
grep -E '^  ' "$out/demo.txt" || true
