#!/usr/bin/env bash
# Builds consumer.c against the Zorvi installed in PREFIX the way a C user does, with
# `cc $(pkg-config --cflags --libs zorvi)` and strict C99 warnings, then runs it.
# Usage: pkg_config_c.sh CC PREFIX WORK_DIR positions|message-only [EXTRA_FLAGS...]
set -euo pipefail
cc=$1 prefix=$2 work=$3 check=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)

pc_file=$(find "$prefix" -name zorvi.pc -print -quit)
[ -n "$pc_file" ] || { echo "no zorvi.pc under $prefix" >&2; exit 1; }
export PKG_CONFIG_PATH=${pc_file%/*}
rm -rf "$work" && mkdir -p "$work"

# The shared library is found at run time through the rpath; a static one needs none.
libdir=$(pkg-config --variable=libdir zorvi)
# shellcheck disable=SC2046 # the flags are words
"$cc" -std=c99 -Wall -Wextra -Wpedantic -Werror "$@" "$here/consumer.c" -o "$work/consumer" \
  $(pkg-config --cflags --libs zorvi) -Wl,-rpath,"$libdir"
"$work/consumer" "$check"
