#!/usr/bin/env bash
# Side by side, in one run: `zorvi --build` and `zorvi --lint` against `cat SOURCE > OUT`, and
# against md4c's HTML renderer and cmark on the same documents in CommonMark, when installed.
# Per size: medians of alternating paired runs, instructions per input byte (callgrind, whole
# process), peak resident memory against the input and minor page faults (GNU time). zorvi's output is
# first checked byte for byte against the generator's expected HTML.
# Usage: bench/compare.sh [SIZE_MB...]   (default: 16 128)
# Environment: ROUNDS (default 11), CALLGRIND_MAX_MB: other tools are counted under callgrind
# only up to this size (default 16; zorvi and cat always), ZORVI: the binary (default build/release),
# ZORVI_BEFORE: an earlier build of it, run beside it in the same rounds as `before` and
# `before_lint`, so that one run gives the figures before and after a change.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
zorvi=${ZORVI:-$root/build/release/zorvi}
[ -x "$zorvi" ] || (cd "$root" && cmake --workflow --preset release >/dev/null)
rounds=${ROUNDS:-11}
callgrind_max_mb=${CALLGRIND_MAX_MB:-16}
sizes=("$@")
((${#sizes[@]})) || sizes=(16 128)
data=$("$root/bench/documents.sh" "${sizes[@]}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

md4c=
if [[ -f /usr/include/md4c-html.h ]] && command -v cc >/dev/null; then
  cc -O2 -o "$work/md4c_driver" "$root/bench/md4c_driver.c" -lmd4c-html && md4c=$work/md4c_driver
fi
cmark=$(command -v cmark || true)
[[ -n $md4c ]] || echo "md4c: no md4c-html.h (Debian: libmd4c-dev), left out" >&2
[[ -n $cmark ]] || echo "cmark: not installed, left out" >&2

us=$'\x1f'  # separates the arguments of one command for paired_runs.py
instructions() {  # whole-process instructions of a command run under callgrind
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" \
    2>"$work/callgrind.log" >/dev/null
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/callgrind.log"
}

echo "zorvi $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo '?'), $rounds paired rounds"
printf '%-6s %-12s %10s %9s %9s %11s %12s %10s\n' size command wall_s x_cat zorvi_x \
  instr/byte peak/input faults
for mb in "${sizes[@]}"; do
  source=$data/doc$mb.zv
  markdown=$data/doc$mb.md
  out=$work/out.html
  rm -f "$out"
  "$zorvi" --build "$source" --out "$out" >/dev/null
  cmp -s "$out" "$source.expected.html" || { echo "doc$mb: zorvi wrote wrong HTML" >&2; exit 1; }

  # Per command: its input, its arguments joined by $us, and where its standard output goes.
  declare -A input=([zorvi]=$source [cat]=$source [lint]=$source)
  declare -A args=([zorvi]="$zorvi$us--build$us$source$us--out$us$out" [cat]="cat$us$source"
                   [lint]="$zorvi$us--lint$us$source")
  declare -A stdout=([zorvi]=- [cat]=$out [lint]=-)
  names=(zorvi cat lint)
  if [[ -n ${ZORVI_BEFORE:-} ]]; then
    rm -f "$out"
    "$ZORVI_BEFORE" --build "$source" --out "$out" >/dev/null
    cmp -s "$out" "$source.expected.html" || { echo "doc$mb: the earlier build wrote wrong HTML" >&2; exit 1; }
    names+=(before before_lint); input[before]=$source; input[before_lint]=$source
    args[before]="$ZORVI_BEFORE$us--build$us$source$us--out$us$out"; stdout[before]=-
    args[before_lint]="$ZORVI_BEFORE$us--lint$us$source"; stdout[before_lint]=-
  fi
  if [[ -n $md4c ]]; then
    names+=(md4c); input[md4c]=$markdown; args[md4c]="$md4c$us$markdown"; stdout[md4c]=$out
  fi
  if [[ -n $cmark ]]; then
    names+=(cmark); input[cmark]=$markdown; args[cmark]="$cmark$us$markdown"; stdout[cmark]=$out
  fi
  specs=()
  for name in "${names[@]}"; do specs+=("$name=${stdout[$name]}=${args[$name]}"); done

  ZORVI_PAIRED_REMOVE=$out python3 "$root/bench/paired_runs.py" "$rounds" "${specs[@]}" \
    >"$work/paired.txt"
  while read -r name seconds to_zorvi to_cat; do
    IFS=$us read -r -a command <<<"${args[$name]}"
    bytes=$(stat -c %s "${input[$name]}")
    count=-
    if [[ $name == zorvi || $name == lint || $name == cat || $name == before* ]] ||
      ((mb <= callgrind_max_mb)); then
      rm -f "$out"
      count=$(instructions "${command[@]}")
    fi
    rm -f "$out"
    target=${stdout[$name]}
    [[ $target == - ]] && target=/dev/null
    /usr/bin/time -o "$work/time.txt" -f '%M %R' "${command[@]}" >"$target" ||
      { echo "$name failed" >&2; exit 1; }
    read -r peak_kb faults <"$work/time.txt"
    awk -v mb="$mb" -v n="$name" -v s="$seconds" -v tz="$to_zorvi" -v tc="$to_cat" \
      -v b="$bytes" -v i="$count" -v p="$peak_kb" -v f="$faults" 'BEGIN {
        printf "%-6s %-12s %10.4f %9.2f %9.2f %11s %12.2f %10d\n", mb "MB", n, s, tc,
          (tz > 0 ? 1 / tz : 0), (i == "-" ? "-" : sprintf("%.2f", i / b)), p * 1024 / b, f }'
  done <"$work/paired.txt"
  unset input args stdout
done
echo "x_cat: the command's wall time over cat's, zorvi_x: zorvi --build's over the command's"
echo "(medians of the per-round ratios); faults: minor page faults of one run"
