#!/usr/bin/env bash
# The walk against the check on the 16 MB benchmark document: zorvi_walk with a walker that
# counts the nodes it enters, and with one that also counts those it leaves, each against
# zorvi_check, interleaved in one run of compile_bench so that all three meet the same machine.
# Prints rows of the table of surfaces: what was measured, the ratio of the medians, the goal.
# Usage: bench/walk_ratio.sh [REPETITIONS]   (default: 12)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${ZORVI_COMPILE_BENCH:-$root/build/release/bench/compile_bench}
[ -x "$program" ] || (cd "$root" && cmake --preset release >/dev/null &&
  cmake --build --preset release --target compile_bench >/dev/null)
data=$("$root/bench/documents.sh" 16)
"$program" "$data/doc16.zv" --benchmark_filter='zorvi_check/|zorvi_walk' \
  --benchmark_repetitions="${1:-12}" --benchmark_enable_random_interleaving=true \
  --benchmark_min_time=0.3 --benchmark_report_aggregates_only=true --benchmark_format=json \
  2>/dev/null | python3 -c '
import json, sys
medians = {}
for run in json.load(sys.stdin)["benchmarks"]:
    if run.get("aggregate_name") == "median":
        medians[run["run_name"].split("/")[0]] = run["real_time"]
check = medians["zorvi_check"]
for name, walker in (("zorvi_walk", "counting the nodes it enters"),
                     ("zorvi_walk_leaving", "counting the nodes it enters and leaves")):
    print(f"| the walk, {walker} ({medians[name]:.1f} ms; zorvi_check {check:.2f} ms) "
          f"| {medians[name] / check:.2f} x the check | <= 2 x |")
'
