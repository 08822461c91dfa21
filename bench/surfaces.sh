#!/usr/bin/env bash
# Every way into the compiler against the native library, in one command: the npm package
# (WebAssembly in Node.js), the library's safe output, the walk against the check, and the
# language server's requests.
# Each part measures its figures side by side in one run, as ratios, because this machine is
# shared and absolute times are not stable.
# Usage: bench/surfaces.sh   (needs the release and web builds; each part builds what it lacks
# of the release build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
[ -f build/web/npm/package.json ] || NODE_PATH=/usr/share/nodejs cmake --workflow --preset web >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release --target compile_bench >/dev/null

echo "## The npm package, unsafe output, 16 MB (goal: compile >= 0.33 x native)"
node bench/npm_speed.mjs --rounds "${ZORVI_ROUNDS:-7}"
echo
echo "## Safe output (goal: <= 1.3 x the instructions of unsafe output)"
echo '| surface | measured | goal |'
echo '|---|---|---|'
bench/safe_output.sh 16
echo
echo "## The walk, 16 MB (goal: zorvi_walk <= 2 x zorvi_check)"
echo '| surface | measured | goal |'
echo '|---|---|---|'
bench/walk_ratio.sh
echo
echo "## The language server, 1 MB documents (goal: each request <= 3 x publishing diagnostics)"
bench/language_server.sh "${ZORVI_ROUNDS:-21}"
