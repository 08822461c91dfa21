#!/bin/sh
# Renders the extension's icon.png (128 by 128, as the marketplace asks) from icon.svg with
# rsvg-convert (Debian's librsvg2-bin). The PNG is committed, so packaging needs neither.
set -eu
cd "$(dirname "$0")"
rsvg-convert --width 128 --height 128 --format png --output ../icon.png icon.svg
