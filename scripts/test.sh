#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds LeafBooks and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build -DLEAFBOOKS_WERROR=ON
ctest --test-dir build --output-on-failure -j "$(nproc)"
