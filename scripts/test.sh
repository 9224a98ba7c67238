#!/usr/bin/env bash
# Sets up a fresh Debian machine, checks the layering, builds LeafBooks and runs every test;
# then builds the core alone (no Qt Widgets) and runs its tests there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check-layers.sh
scripts/build.sh build -DLEAFBOOKS_WERROR=ON
ctest --test-dir build --output-on-failure -j "$(nproc)"

scripts/build.sh build-core -DLEAFBOOKS_GUI=OFF -DLEAFBOOKS_WERROR=ON
ctest --test-dir build-core --output-on-failure -j "$(nproc)"
