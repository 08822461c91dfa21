#!/usr/bin/env bash
# Start-up cost of `zorvi --build` on a tiny document against a minimal C program, both
# started the same way many times; prints the extra microseconds per start.
# Usage: bench/startup.sh [RUNS]   (default 2000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
zorvi=${ZORVI:-$root/build/release/zorvi}
[ -x "$zorvi" ] || (cd "$root" && cmake --workflow --preset release >/dev/null)
runs=${1:-2000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'int main(void) { return 0; }\n' >"$work/minimal.c"
cc -O2 -o "$work/minimal" "$work/minimal.c"
printf '<3 Hello\nA _tiny_ document.\n' >"$work/tiny.zv"

time_runs() {  # microseconds per run of a command, started from this shell
  local start end
  start=$(date +%s%N)
  for ((i = 0; i < runs; i++)); do "$@" >/dev/null 2>&1; done
  end=$(date +%s%N)
  echo $(((end - start) / runs / 1000))
}

# Each build must write a new file, so every run gets its own output name.
build_tiny() { rm -f "$work/tiny.html"; "$zorvi" --build "$work/tiny.zv"; }
remove_only() { rm -f "$work/tiny.html"; "$work/minimal"; }

minimal_us=$(time_runs remove_only)
zorvi_us=$(time_runs build_tiny)
echo "minimal C program: ${minimal_us} us per start"
echo "zorvi --build tiny.zv: ${zorvi_us} us per start"
echo "difference: $((zorvi_us - minimal_us)) us"
