#!/usr/bin/env bash
# The Windows build of vxmr-tool writes its --annotate picture: a PNG under a
# Chinese file name, of the size the tool reports, for a text search on a
# 4 x 4 frame that is all ink.
#   annotate_test.sh VXMR_TOOL_EXE WINE_EXEC
set -u
tool="$(realpath "$1")" wine_exec="$(realpath "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() { echo "FAIL: $*"; exit 1; }

# A 4 x 4 BMP, 24 bits, every pixel ff8888.
{
  printf 'BM\x66\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00'
  printf '\x28\x00\x00\x00\x04\x00\x00\x00\x04\x00\x00\x00\x01\x00\x18\x00'
  printf '\x00\x00\x00\x00\x30\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
  for _ in $(seq 16); do printf '\x88\x88\xff'; done
} > ink.bmp

"$wine_exec" "$tool" dict-add ink.bmp 0 0 4 4 ff8888-000000 ink dict.txt >/dev/null || fail "dict-add ended with status $?"
said="$("$wine_exec" "$tool" find-text ink.bmp 0 0 4 4 ink ff8888-000000 0.9 --dict dict.txt --annotate 标注.png | tr -d '\r')"
[[ $(head -1 <<<"$said") == "0|0|0" ]] || fail "find-text answered: $said"
[[ -f 标注.png ]] || fail "no file 标注.png; written instead: $(ls)"
size="$(sed -n 's/^annotated: 标注.png (\([0-9]*x[0-9]*\))$/\1/p' <<<"$said")"
[[ -n $size ]] || fail "no 'annotated:' line naming 标注.png: $said"
# A PNG starts with its signature and the IHDR chunk: width, height, big-endian.
header="$(od -An -tx1 -N24 标注.png | tr -d ' \n')"
[[ ${header:0:16} == 89504e470d0a1a0a && ${header:24:8} == 49484452 ]] || fail "not a PNG: $header"
got="$((16#${header:32:8}))x$((16#${header:40:8}))"
[[ $got == "$size" ]] || fail "the PNG is $got, the tool said $size"
echo "PASS: 标注.png is a $got PNG"
