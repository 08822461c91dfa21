#!/usr/bin/env bash
# Writes the benchmark documents (seed 42) and the exact HTML they compile to into
# build/bench-data, once: docN.zv and docN.zv.expected.html for each size N in megabytes.
# Usage: bench/documents.sh [SIZE_MB...]   (default: 1 16)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
generator=${ZORVI_GEN:-$root/../shared/bench/gen.py}
data=$root/build/bench-data
mkdir -p "$data"
sizes=("$@")
((${#sizes[@]})) || sizes=(1 16)
for mb in "${sizes[@]}"; do
  [ -f "$data/doc$mb.zv.expected.html" ] && continue
  python3 "$generator" --mb "$mb" --seed 42 --out "$data/doc$mb" --expected
done
echo "$data"
