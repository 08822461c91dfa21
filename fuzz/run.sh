#!/usr/bin/env bash
# Builds the libFuzzer harnesses in build/fuzz and runs each for a bounded time on a temporary
# copy of its corpus and findings; fails on any finding, whose input is kept under
# build/fuzz/artifacts/HARNESS/. Prints the runs each harness reached.
# Usage: fuzz/run.sh HARNESS|all SECONDS   (harnesses: compile, recovery, parallel, args, output_path,
#        byte_scan, language_server)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$root/build/fuzz
all=(compile recovery parallel args output_path byte_scan language_server)

if [[ $# -ne 2 || ! $2 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 HARNESS|all SECONDS (harnesses: ${all[*]})" >&2
  exit 2
fi
if [[ $1 == all ]]; then
  harnesses=("${all[@]}")
elif [[ " ${all[*]} " == *" $1 "* ]]; then
  harnesses=("$1")
else
  echo "unknown harness $1 (harnesses: ${all[*]})" >&2
  exit 2
fi
seconds=$2

# The longest input worth trying per harness: sources need room for nesting, argument lists and
# paths do not.
max_len_of() {
  case $1 in
    compile | recovery | parallel | byte_scan | language_server) echo 4096 ;;
    *) echo 512 ;;
  esac
}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVI_FUZZ=ON -DZORVI_SANITIZE=ON \
  -DZORVI_BUILD_TESTS=OFF -DZORVI_BUILD_BENCH=OFF -DZORVI_WERROR=ON >/dev/null
cmake --build "$build" -j2 --target "${harnesses[@]/#/zorvi_fuzz_}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
for harness in "${harnesses[@]}"; do
  mkdir -p "$work/$harness/corpus" "$work/$harness/artifacts"
  find "$here/corpus/$harness" "$here/findings/$harness" -maxdepth 1 -type f ! -name '.*' \
    -exec cp {} "$work/$harness/corpus/" \;
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
           -max_len="$(max_len_of "$harness")" -print_final_stats=1
           -artifact_prefix="$work/$harness/artifacts/")
  dict=$here/$harness.dict
  [[ $harness == recovery ]] && dict=$here/compile.dict  # the same sources
  [[ -f $dict ]] && options+=(-dict="$dict")

  status=0
  "$build/fuzz/zorvi_fuzz_$harness" "${options[@]}" "$work/$harness/corpus" >"$work/$harness/log" 2>&1 ||
    status=$?
  # A harness that stops on a finding prints no count; that must not end the script unheard.
  runs=$(grep -o 'Done [0-9]* runs' "$work/$harness/log" | tail -n 1 | cut -d' ' -f2 || true)
  findings=$(find "$work/$harness/artifacts" -type f ! -name 'slow-unit-*' | wc -l)

  if [[ $status -ne 0 || $findings -ne 0 ]]; then
    failed=1
    mkdir -p "$build/artifacts/$harness"
    cp "$work/$harness/artifacts/"* "$build/artifacts/$harness/" 2>/dev/null || true
    echo "$harness: FAILED (status $status, $findings finding(s) kept in $build/artifacts/$harness)"
    grep -v -E '^#[0-9]+' "$work/$harness/log" | tail -n 40
  else
    echo "$harness: ${runs:-?} runs in $seconds s, no findings"
  fi
done
exit "$failed"
