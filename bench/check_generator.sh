#!/usr/bin/env bash
# Checks the benchmark generator against the compiler: for several seeds and sizes, the document
# has exactly the requested size, `zorvi --build` writes exactly the expected HTML, and (at the
# largest size) the same arguments give the same bytes. Usage: bench/check_generator.sh ZORVI
set -euo pipefail
zorvi=$1
generator=$(cd "$(dirname "$0")" && pwd)/generate_documents.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for seed in 1 7 42 2026; do
  for bytes in 1 2 40 300 4096 65536 262144 3145728; do
    doc=$work/doc-$seed-$bytes
    python3 "$generator" --bytes "$bytes" --seed "$seed" --out "$doc"
    if ((bytes == 262144)); then
      python3 "$generator" --bytes "$bytes" --seed "$seed" --out "$doc-again"
      for suffix in .zv .zv.expected.html .md; do
        cmp -s "$doc$suffix" "$doc-again$suffix" ||
          { echo "seed $seed, $bytes bytes: $suffix differs between two runs" >&2; exit 1; }
      done
    fi
    size=$(stat -c %s "$doc.zv")
    [[ $size == "$bytes" ]] || { echo "seed $seed: $size bytes instead of $bytes" >&2; exit 1; }
    "$zorvi" --build "$doc.zv" --out "$doc.html" >/dev/null
    cmp "$doc.html" "$doc.zv.expected.html" ||
      { echo "seed $seed, $bytes bytes: zorvi's HTML differs from the expected HTML" >&2; exit 1; }
  done
done
echo "generator checked: 4 seeds, 8 sizes"
