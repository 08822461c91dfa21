#!/usr/bin/env bash
# Installs what the tests need when it is missing (the Debian packages below, and the npm packages
# of every folder with a package-lock.json, exactly as locked), then builds and runs every test
# (test preset: warnings are errors).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/debian_packages.sh

install_missing cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libbenchmark-dev \
  python3 pkg-config nlohmann-json3-dev neovim nodejs chromium emscripten libmd4c-html0-dev \
  cmark valgrind dpkg-dev lintian libutf8proc-dev
# Some nodejs packages (NodeSource's) bring their own npm and conflict with Debian's.
command -v npm >/dev/null || install_missing npm

# npm ci installs exactly the lock file; run it when node_modules is missing or older than it.
npm_folders=(web editors/vscode tests/check/sarif)
for folder in "${npm_folders[@]}"; do
  [ -f "$folder/package-lock.json" ] || continue
  if [ ! -f "$folder/node_modules/.package-lock.json" ] ||
    [ "$folder/package-lock.json" -nt "$folder/node_modules/.package-lock.json" ]; then
    (cd "$folder" && npm ci --no-audit --no-fund)
  fi
done

cmake --workflow --preset test
