#!/usr/bin/env bash
# Sets up a fresh Debian machine with the test tools, builds everything in build-test (apart
# from the start command's tree) with warnings as errors and runs every test. JOBS limits the
# parallelism of both.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
scripts/build.sh build-test -DLEAFBOOKS_WERROR=ON
ctest --test-dir build-test --output-on-failure -j "${JOBS:-$(nproc)}"
