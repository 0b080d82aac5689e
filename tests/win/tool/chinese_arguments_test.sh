#!/usr/bin/env bash
# Chinese arguments and file names reach a Windows program through Wine
# intact, whatever locale the caller has: run with LANG and LC_ALL unset,
# the tool is given a dictionary entry named 日常任务, to be written into a
# file named 词库.txt, and is then asked to find that text with it.
#   chinese_arguments_test.sh VXMR_TOOL_EXE WINE_EXEC
set -u
tool="$(realpath "$1")" wine_exec="$(realpath "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() { echo "FAIL: $*"; exit 1; }
[[ -z ${LANG:-} && -z ${LC_ALL:-} ]] || fail "the caller's locale is set (LANG=${LANG:-} LC_ALL=${LC_ALL:-}); run it with both unset"

# A 4 x 4 BMP, 24 bits, every pixel ff8888: all ink in that colour.
{
  printf 'BM\x66\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00'
  printf '\x28\x00\x00\x00\x04\x00\x00\x00\x04\x00\x00\x00\x01\x00\x18\x00'
  printf '\x00\x00\x00\x00\x30\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
  for _ in $(seq 16); do printf '\x88\x88\xff'; done
} > ink.bmp

"$wine_exec" "$tool" dict-add ink.bmp 0 0 4 4 ff8888-000000 日常任务 词库.txt || fail "dict-add ended with status $?"
[[ -f 词库.txt ]] || fail "no file 词库.txt; written instead: $(ls)"
grep -q '^entry 4 4 日常任务$' 词库.txt || fail "词库.txt has no entry named 日常任务: $(grep '^entry' 词库.txt)"

found="$("$wine_exec" "$tool" find-text ink.bmp 0 0 4 4 日常任务 ff8888-000000 0.9 --dict 词库.txt | head -1 | tr -d '\r')"
[[ $found == "0|0|0" ]] || fail "find-text 日常任务 answered '$found', expected 0|0|0"
echo "PASS: 日常任务 and 词库.txt reached the tool intact with the caller's locale unset"
