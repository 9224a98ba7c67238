#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh DIR [cmake options...]
# JOBS limits how many compilers run at once (default: one per processor); TARGETS names
# the targets to build (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}; shift || true
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
targets=()
for target in ${TARGETS:-}; do
  targets+=(--target "$target")
done
cmake --build "$dir" -j "${JOBS:-$(nproc)}" "${targets[@]}"
