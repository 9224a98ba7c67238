#!/usr/bin/env bash
# Runs tests under AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz target for
# a bounded time.
#
#   scripts/sanitize.sh          the core alone (-DLEAFBOOKS_GUI=OFF: store, file formats, help
#                                compilers, lfb) and its tests: what CI runs, and its build
#                                without Qt Widgets
#   scripts/sanitize.sh --all    the whole tree and every test (about three times the build)
set -euo pipefail
cd "$(dirname "$0")/.."
tree=(-DLEAFBOOKS_GUI=OFF)
if [ "${1:-}" = "--all" ]; then
  tree=()
fi
scripts/setup.sh --test
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
scripts/build.sh build-asan -DLEAFBOOKS_SANITIZE=ON "${tree[@]}"
ctest --test-dir build-asan --output-on-failure -j "${JOBS:-$(nproc)}"

seconds=${FUZZ_SECONDS:-60}
CC=clang CXX=clang++ scripts/build.sh build-fuzz -DLEAFBOOKS_FUZZ=ON -DLEAFBOOKS_SANITIZE=ON \
  -DLEAFBOOKS_GUI=OFF -DLEAFBOOKS_TESTS=OFF
# The suite runs without leak reports (Qt's caches of the process's life would drown them);
# the fuzz targets run only our own code, so every leak they find is ours and fails the run.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
for target in build-fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  corpus=$(mktemp -d)
  # Seeds kept in the tree, and those the build makes.
  for seeds in "fuzz/corpus/$(basename "$target")" "build-fuzz/fuzz/corpus/$(basename "$target")"; do
    if [ -d "$seeds" ]; then cp -r "$seeds"/. "$corpus"/; fi
  done
  echo "fuzzing $(basename "$target") for ${seconds}s"
  "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -detect_leaks=1 "$corpus" 2>&1 | tail -n 3
  rm -rf "$corpus"
done
