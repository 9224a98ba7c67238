#!/usr/bin/env bash
# Sets up a fresh Debian machine with the test tools, checks the layering, builds everything in
# build-test (apart from the start command's tree) with warnings as errors and runs every
# test; then builds the core alone (no Qt Widgets) in build-core and runs its tests there.
# JOBS limits the parallelism of all of them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
scripts/check-layers.sh
scripts/build.sh build-test -DLEAFBOOKS_WERROR=ON
scripts/check-test-names.sh build-test
ctest --test-dir build-test --output-on-failure -j "${JOBS:-$(nproc)}"

scripts/build.sh build-core -DLEAFBOOKS_GUI=OFF -DLEAFBOOKS_WERROR=ON
ctest --test-dir build-core --output-on-failure -j "${JOBS:-$(nproc)}"
