#!/usr/bin/env bash
# The language server's requests on 1 MB documents against the time to publish diagnostics after
# a change, side by side in one run: `semanticTokens/full`, `/full/delta`, `/range`,
# `documentSymbol` and `foldingRange`, each right after a change of its own (medians of per-round
# ratios), and the memory an open document keeps. Documents: the benchmark document of
# generate_documents.py, and one of dense markup (every line a heading or a list item of spans,
# code and links), the hardest case for the outline and the folding.
# Usage: bench/language_server.sh [ROUNDS]   (default 21)
# Environment: ZORVI_LANGUAGE_SERVER: the server (default build/release), ZORVI_BEFORE: an
# earlier build of it, run beside it in the same rounds as `before`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
release=$root/build/release
server=${ZORVI_LANGUAGE_SERVER:-$release/zorvi-language-server}
ratios=$release/bench/language_server_ratios
if [[ ! -x $server || ! -x $ratios ]]; then
  (cd "$root" && cmake --preset release >/dev/null &&
     cmake --build --preset release --target zorvi-language-server zorvi_language_server_ratios >/dev/null)
fi
data=$("$root/bench/documents.sh" 1)
dense=$data/dense1.zv
if [[ ! -f $dense ]]; then
  python3 - "$dense" <<'PYTHON'
import sys
lines, size = [], 0
while size < 1 << 20:
    line = "<3<3 Section _bold_ *it*\n" if len(lines) % 4 == 0 else "~ item <code> >(%[a][t][h])<\n"
    lines.append(line)
    size += len(line)
open(sys.argv[1], "w").write("".join(lines))
PYTHON
fi
before=()
[[ -n ${ZORVI_BEFORE:-} ]] && before=(--before "$ZORVI_BEFORE")
echo "zorvi-language-server $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo '?')"
"$ratios" "${before[@]}" --rounds "${1:-21}" "$server" "$data/doc1.zv" "$dense"
