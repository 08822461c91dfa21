#!/usr/bin/env bash
# Builds the zorvi command and the library (release preset, no tests, so no GoogleTest) and
# compiles examples/tour.zv into examples/tour.html; installs cmake, ninja-build, g++ and
# nlohmann-json3-dev (for zorvi-check and the language server) first when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/debian_packages.sh

install_missing cmake ninja-build g++ nlohmann-json3-dev libutf8proc-dev

cmake --workflow --preset release
rm -f examples/tour.html
build/release/zorvi --build examples/tour.zv
