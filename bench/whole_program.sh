#!/usr/bin/env bash
# Whole-process figures of `zorvi --build` on generated documents: user-space instructions per
# input byte (valgrind callgrind), peak resident memory against the input (/usr/bin/time -v),
# and wall time against `cat` of the same file. Every output is first checked byte for byte.
# Usage: bench/whole_program.sh [SIZE_MB...]   (default: 16; 128 takes a few minutes)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
zorvi=${ZORVI:-$root/build/release/zorvi}
[ -x "$zorvi" ] || (cd "$root" && cmake --workflow --preset release >/dev/null)
sizes=("$@")
((${#sizes[@]})) || sizes=(16)
data=$("$root/bench/documents.sh" "${sizes[@]}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

best_wall() {  # the fastest of five runs of a command, in seconds
  local best=999 start end seconds
  for _ in 1 2 3 4 5; do
    rm -f "$work/out.html"
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    seconds=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", (e - s) / 1e9 }')
    best=$(awk -v a="$best" -v b="$seconds" 'BEGIN { print (b < a) ? b : a }')
  done
  echo "$best"
}

printf '%-8s %12s %14s %12s %10s %10s %8s\n' size bytes instr/byte peak/input zorvi_s cat_s ratio
for mb in "${sizes[@]}"; do
  source=$data/doc$mb.zv
  bytes=$(stat -c %s "$source")
  rm -f "$work/out.html"
  "$zorvi" --build "$source" --out "$work/out.html" >/dev/null
  cmp -s "$work/out.html" "$source.expected.html" || { echo "doc$mb: wrong HTML" >&2; exit 1; }

  rm -f "$work/out.html"
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
    "$zorvi" --build "$source" --out "$work/out.html" 2>"$work/callgrind.log" >/dev/null
  instructions=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/callgrind.log")

  rm -f "$work/out.html"
  /usr/bin/time -v "$zorvi" --build "$source" --out "$work/out.html" 2>"$work/time.log" >/dev/null
  peak_kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.log")

  zorvi_wall=$(best_wall "$zorvi" --build "$source" --out "$work/out.html")
  cat_wall=$(best_wall cat "$source")
  awk -v mb="$mb" -v b="$bytes" -v i="$instructions" -v p="$peak_kb" -v z="$zorvi_wall" \
    -v c="$cat_wall" 'BEGIN { printf "%-8s %12d %14.2f %12.2f %10.4f %10.4f %8.1f\n",
      mb "MB", b, i / b, p * 1024 / b, z, c, (c > 0 ? z / c : 0) }'
done
