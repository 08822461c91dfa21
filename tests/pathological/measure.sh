#!/usr/bin/env bash
# Growth report for the pathological cases: the best-of-R build time of every case at its test
# scale n and at 4n, as a Markdown table. Linear work shows a ratio near 4 (process start-up and
# reading the input push short runs below it).
# Usage: measure.sh [BUILD_DIR] [REPEATS]   (defaults: build/patho of the repository, 3)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/patho}
repeats=${2:-3}
runner=$build/tests/pathological/zorvi_patho_case
zorvi=${ZORVI:-$build/zorvi}
if [[ ! -x $runner || ! -x $zorvi ]]; then
  echo "build zorvi_patho_case first: cmake --build $build --target zorvi_patho_case" >&2
  exit 1
fi

# Best build time of one case at one scale, or FAIL when its output is wrong.
best_time() {
  local case=$1 scale=$2 best="" line t
  for ((i = 0; i < repeats; i++)); do
    if ! line=$("$runner" "$zorvi" "$case" "$scale" 2>/dev/null); then
      echo FAIL
      return
    fi
    t=${line#*build_seconds=}
    t=${t%% *}
    if [[ -z $best ]] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  echo "$best"
}

echo "| case | n | build at n (s) | build at 4n (s) | ratio |"
echo "|---|---:|---:|---:|---:|"
"$runner" --list | while read -r case n; do
  [[ $n == 0 ]] && continue
  t1=$(best_time "$case" 1)
  t4=$(best_time "$case" 4)
  ratio=$(awk -v a="$t1" -v b="$t4" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.2f", b / a; else print "-" }')
  echo "| $case | $n | $t1 | $t4 | $ratio |"
done
