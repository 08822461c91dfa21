#!/usr/bin/env bash
# Writes the benchmark documents and the exact HTML they compile to into build/bench-data, once
# per size and seed: docN.zv, docN.zv.expected.html and the same document in CommonMark, docN.md,
# for each size N in megabytes (2^20 bytes). Prints the directory.
# Usage: bench/documents.sh [SIZE_MB...]   (default: 1 16; seed 42, or ZORVI_BENCH_SEED)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
generator=$root/bench/generate_documents.py
seed=${ZORVI_BENCH_SEED:-42}
data=$root/build/bench-data
[[ $seed == 42 ]] || data=$data/seed$seed
mkdir -p "$data"
sizes=("$@")
((${#sizes[@]})) || sizes=(1 16)
for mb in "${sizes[@]}"; do
  prefix=$data/doc$mb
  # Documents older than the generator were written by another version of it.
  if [[ -f $prefix.md && $prefix.md -nt $generator ]]; then continue; fi
  python3 "$generator" --mb "$mb" --seed "$seed" --out "$prefix"
done
echo "$data"
