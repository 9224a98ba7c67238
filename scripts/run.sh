#!/usr/bin/env bash
# Sets up a fresh Debian machine with what building and running need, builds the program
# alone (no tests) and starts it with the example notebook (made by the build from
# examples/LeafBooks.txt). Arguments go to the program instead of the example.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
TARGETS="leafbooks leafbook_help example_notebook" scripts/build.sh build -DLEAFBOOKS_TESTS=OFF
if [ $# -gt 0 ]; then
  exec build/app/leafbooks "$@"
fi
exec build/app/leafbooks build/examples/LeafBooks.LFB
