#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds LeafBooks and starts it with the example notebook
# (made by the build from examples/LeafBooks.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
notebook=build/examples/LeafBooks.LFB
if [ -f "$notebook" ]; then
  exec build/app/leafbooks "$notebook"
fi
exec build/app/leafbooks
