#!/usr/bin/env bash
# Makes the shipped reference data, source/*.bmp (plain and _xp) and
# source/text_lib.txt, from the practice game's frames with vxmr-tool: every
# element the assistant looks for is cut from a frame of the look it belongs
# to (the first frame that shows it), texts through their own colour from
# their box and a margin of the plain ground round it (the stages' world is
# flat). Run it again whenever the practice game's look changes, and commit
# the result.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset native >/dev/null
cmake --build --preset native -j "$(nproc)" --target sim-stages vxmr-tool >/dev/null
tool=build/native/bin/vxmr-tool
stages=build/native/bin/sim-stages

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -f source/*.bmp source/text_lib.txt

declare -A done_refs
for look in plain xp; do
  "$stages" "$look" "$work/$look"
  while read -r frame kind ref x1 y1 x2 y2 colour; do
    [[ -n "${done_refs[$ref]:-}" ]] && continue
    done_refs[$ref]=1
    if [[ $kind == image ]]; then
      "$tool" crop "$work/$look/$frame" "$x1" "$y1" "$x2" "$y2" "source/$ref.bmp" >/dev/null
    else
      "$tool" dict-add "$work/$look/$frame" $((x1 - 3)) $((y1 - 3)) $((x2 + 3)) $((y2 + 3)) "$colour-000000" "$ref" \
        source/text_lib.txt >/dev/null
    fi
  done < "$work/$look/elements.txt"
done

# Everything the routines search must be there, in both sets.
missing=0
for f in renwu shiyong zhuangbei xianzailingqu querengenggai wancheng shiyong2 kaiqi jixu huodezuoji \
         shenjiangboss guanghangongxunbaokaiqi tuichubaozang lijicanyuda guanghangongxunbao lijicanyu guanbi \
         goumaiyaopin querendakai goumai huichengfuhuo bianqiang jineng shengji chonglianjie jinruyouxi; do
  for name in "$f" "${f}_xp"; do
    [[ -f "source/$name.bmp" ]] || { echo "make-assets: no frame shows $name" >&2; missing=1; }
  done
done
for t in 日 日xp 主 主xp 推荐升级 推升xp 二十二十 二十xp 青铜矿 黄金矿 水晶石 蓝水晶 火焰石 红宝石 \
         青铜矿xp 黄金矿xp 水晶石xp 蓝水晶xp 火焰石xp 红宝石xp; do
  [[ -n "${done_refs[$t]:-}" ]] || { echo "make-assets: no frame shows the text $t" >&2; missing=1; }
done
[[ $missing -eq 0 ]] || exit 1

"$tool" check-dict source/text_lib.txt 0.9
echo "make-assets: $(ls source/*.bmp | wc -l) reference images and $(grep -c '^entry ' source/text_lib.txt) dictionary entries in source/"
