#!/usr/bin/env bash
# zorvi-check on many small files at once: generates FILES small documents (default 10000; one
# in ten has an error) in a temporary directory and times one run of zorvi-check over all of
# them, with hyperfine when it is installed, else with repeated /usr/bin/time.
# Usage: bench/check_many_files.sh [FILES]; ZORVI_CHECK_ARGUMENTS=. times the search of the
# directory instead of the files named one by one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check=${ZORVI_CHECK:-$root/build/release/zorvi-check}
if [ ! -x "$check" ]; then
  (cd "$root" && cmake --preset release >/dev/null && cmake --build build/release --target zorvi-check >/dev/null)
fi
files=${1:-10000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for ((i = 0; i < files; i++)); do
  if ((i % 10 == 9)); then
    printf '<3 Note %d\nSome _bold text\n~ an item with <code>\n' "$i" >"$work/doc$i.zv"
  else
    printf '<3 Note %d\nSome _bold_ and *italic* text, >(%%[a][link][https://example.org])<.\n~ an item with <code>\n' "$i" >"$work/doc$i.zv"
  fi
done
echo "$files files, $(du -sh "$work" | cut -f1) in $work"

# The exit status is 1 (some files have errors); only the time matters here.
cd "$work"
run="$check --max-errors=20 ${ZORVI_CHECK_ARGUMENTS:-*.zv} >/dev/null 2>&1 || true"
if command -v hyperfine >/dev/null; then
  hyperfine --warmup 3 --runs 20 --shell=bash "$run"
else
  for _ in 1 2 3 4 5; do
    /usr/bin/time -f '%e s elapsed, %U s user, %S s system, %M KiB peak' bash -c "$run"
  done
fi
