#!/usr/bin/env bash
# The cost of the library's safe output against its unsafe output (the format's own): callgrind's
# instructions inside zorvi_compile, one call each on the same generated document, as one row
# `safe output ... x unsafe` with its goal. Both outputs are first checked byte for byte: the
# document holds no character that safe output changes, so both must be the expected HTML.
# Usage: bench/safe_output.sh [SIZE_MB]   (default: 16)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${ZORVI_OUTPUT_COST:-$root/build/release/bench/output_cost}
[ -x "$program" ] || (cd "$root" && cmake --preset release >/dev/null &&
  cmake --build --preset release --target zorvi_output_cost >/dev/null)
mb=${1:-16}
data=$("$root/bench/documents.sh" "$mb")
source=$data/doc$mb.zv
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

declare -A instructions
for output in unsafe safe; do
  "$program" "$output" "$source" >"$work/$output.html"
  cmp -s "$work/$output.html" "$source.expected.html" || {
    echo "doc$mb: wrong $output HTML" >&2
    exit 1
  }
  valgrind --tool=callgrind --toggle-collect=zorvi_compile \
    --callgrind-out-file="$work/$output.callgrind" "$program" "$output" "$source" \
    2>"$work/$output.log" >/dev/null
  instructions[$output]=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/$output.log")
done
# A row of the table of surfaces: what was measured, the ratio, the goal.
awk -v mb="$mb" -v s="${instructions[safe]}" -v u="${instructions[unsafe]}" 'BEGIN {
  printf "| safe output (zorvi_compile, %d MB: %d instructions safe, %d unsafe) | %.2f x unsafe | <= 1.3 x |\n",
    mb, s, u, s / u }'
