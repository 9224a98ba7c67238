#!/usr/bin/env bash
# Sets up a fresh Debian machine with the test tools, checks the layering and the text
# boundary, builds everything in build-test (apart from the start command's tree) with warnings
# as errors and runs every test. JOBS limits the parallelism. (The core alone, without Qt
# Widgets, is built and tested by scripts/sanitize.sh, which CI runs next.)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
scripts/check-layers.sh
scripts/check-text-boundary.sh
scripts/build.sh build-test -DLEAFBOOKS_WERROR=ON
scripts/check-test-names.sh build-test
# A test that fails is run once more: the real-display tests wait on a window manager and an X
# server, and on a loaded machine an event can come late. A fault fails both runs, and the
# first failure's output stays in the log.
ctest --test-dir build-test --output-on-failure -j "${JOBS:-$(nproc)}" --repeat until-pass:2
