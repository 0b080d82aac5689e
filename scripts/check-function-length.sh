#!/usr/bin/env bash
# No function of the program is longer than 60 lines, from its signature to
# its closing brace: past a screen, a reader no longer sees its steps. Lists
# every longer one (file:line, name, lines) and exits 1; tests/ are left out.
# Needs Universal Ctags (it gives each function's end line).
#
#   scripts/check-function-length.sh        check the program's folders
#   scripts/check-function-length.sh 40     list those over another bound
set -euo pipefail
cd "$(dirname "$0")/.."

limit="${1:-60}"
folders=(scan engine app sim tools web base capture)

ctags_bin=
for candidate in ctags-universal universal-ctags ctags; do
  if command -v "$candidate" >/dev/null && "$candidate" --version 2>/dev/null | grep -q 'Universal Ctags'; then
    ctags_bin="$candidate"
    break
  fi
done
if [[ -z $ctags_bin ]]; then
  echo "check-function-length: Universal Ctags is missing (scripts/setup-machine.sh installs it)" >&2
  exit 2
fi

long="$("$ctags_bin" --sort=no --languages=C++ --c++-kinds=f --fields=+ne --output-format=u-ctags -f - -R "${folders[@]}" |
  awk -F'\t' -v limit="$limit" '
    /^!_TAG_/ { next }
    {
      start = 0; end = 0
      for (i = 4; i <= NF; i++) {
        if ($i ~ /^line:/) start = substr($i, 6) + 0
        else if ($i ~ /^end:/) end = substr($i, 5) + 0
      }
      if (start > 0 && end > 0 && end - start + 1 > limit)
        printf "%s:%d %s (%d lines)\n", $2, start, $1, end - start + 1
    }' | sort)"

if [[ -n $long ]]; then
  echo "functions over $limit lines:"
  echo "$long"
  exit 1
fi
echo "no function over $limit lines"
