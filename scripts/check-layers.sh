#!/usr/bin/env bash
# The folders are layers, and every include points down or sideways within
# its own folder, never up:
#   base    what everything shares (text, paths, clock scale, handles)
#   scan    images, references and their search, on base
#   capture the game's pixels from the system (copy modes, bounded copies,
#           the lent display thread), on scan and base
#   web     HTTP and page text, on base
#   engine  binding, input, task loop and routines, on capture, scan and base
#   sim     the practice game, on scan and base
#   tools   vxmr-tool, on engine, capture, scan and base
#   app     the program, on all of them
# Inside engine/ the same holds in four steps, bottom up:
#   core/     safe points, clock, workers, upkeep turn, activity, configuration
#   screen/   how the engine sees and clicks the game, on core/
#   routines/ what the assistant plays (and the game's rules), on screen/
#   tasks/    the roster, the task threads, the task loop and the start, on
#             all of them
# A file directly in engine/ belongs to no step and is refused.
# Prints every include that breaks this and exits 1; tests/ may include
# anything.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [base]="base"
  [scan]="base scan"
  [capture]="base scan capture"
  [web]="base web"
  [engine]="base scan capture engine"
  [sim]="base scan sim"
  [tools]="base scan capture engine tools"
  [app]="base scan capture web engine app"
)
layers=" ${!allowed[*]} "

status=0
for folder in "${!allowed[@]}"; do
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    target=$(sed -E 's/^[^"]*#[[:space:]]*include[[:space:]]+"([^/"]+)\/.*/\1/' <<<"$rest")
    [[ $layers == *" $target "* ]] || continue  # a folder of ours, or not a layer at all
    if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      echo "$file:$line: $folder/ must not include $target/ (${rest#*:})"
      status=1
    fi
  done < <(grep -rnE --include='*.h' --include='*.cpp' --include='*.inc' '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^/"]+/' "$folder" || true)
done

# The steps inside engine/.
engine_step() {  # engine_step FILE-OR-INCLUDE-PATH
  case "$1" in
    engine/core/*) echo 0 ;;
    engine/screen/*) echo 1 ;;
    engine/routines/*) echo 2 ;;
    engine/tasks/*) echo 3 ;;
    *) echo 9 ;;
  esac
}
for stray in engine/*.h engine/*.cpp; do
  [[ -e $stray ]] || continue
  echo "$stray: every engine file belongs in one step's folder (core/, screen/, routines/, tasks/)"
  status=1
done
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  target=$(sed -E 's/^[^"]*#[[:space:]]*include[[:space:]]+"([^"]+)".*/\1/' <<<"$rest")
  if (($(engine_step "$target") > $(engine_step "$file"))); then
    echo "$file:$line: engine/ must not include upwards: $target"
    status=1
  fi
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]+"engine/' engine || true)
if ((status == 0)); then echo "include layers: every include points down"; fi
exit "$status"
