#!/usr/bin/env bash
# zorvi-check --fix on a file system that is full: a small tmpfs in a mount namespace of this
# test's own. The fixed bytes cannot be written, so the document must stay byte for byte with its
# mode, no temporary file may be left, and the report must say why, with exit status 2.
# Usage: full_disk_fix.sh ZORVI_CHECK. Skipped (77) where no mount namespace can be had.
set -euo pipefail
check=$1
if [ "${ZORVI_IN_NAMESPACE:-}" != 1 ]; then
  unshare --mount --propagation private true 2>/dev/null || { echo "no mount namespace"; exit 77; }
  exec env ZORVI_IN_NAMESPACE=1 unshare --mount --propagation private "$0" "$@"
fi
work=$(mktemp -d)
trap 'cd /; umount "$work/disk" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/disk"
mount -t tmpfs -o size=64k,nr_inodes=64 tmpfs "$work/disk"
cd "$work/disk"
printf 'a ]\n' > doc.zv
chmod 0640 doc.zv
head -c 1M /dev/zero > filler 2>/dev/null || true  # until the disk is full

status=0
"$check" --fix doc.zv > "$work/out" 2> "$work/err" || status=$?
expected='doc.zv:1:3: error: Expected an inline element. [stray-character]
a ]
  ^
  &rsqb;
doc.zv:1:3: note: `]` cannot stand in text; write `&rsqb;` for a literal `]`
doc.zv:1:3: note: write `&rsqb;` for `]` (preferred)
doc.zv: error: cannot write the fixes: No space left on device'
failed=0
[ "$status" = 2 ] || { echo "exit status $status, expected 2"; failed=1; }
[ "$(cat "$work/out")" = "$expected" ] || { echo "standard output:"; cat "$work/out"; failed=1; }
[ ! -s "$work/err" ] || { echo "standard error:"; cat "$work/err"; failed=1; }
[ "$(cat doc.zv; echo .)" = "$(printf 'a ]\n.')" ] || { echo "doc.zv changed"; failed=1; }
[ "$(stat -c %a doc.zv)" = 640 ] || { echo "doc.zv's mode changed"; failed=1; }
[ "$(ls -A | tr '\n' ' ')" = "doc.zv filler " ] || { echo "left behind: $(ls -A)"; failed=1; }
[ "$failed" = 0 ] && echo "the full disk left the document as it was"
exit "$failed"
