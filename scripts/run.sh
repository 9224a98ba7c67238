#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds LeafBooks and starts it with the example notebook.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
exec build/tools/lfb/lfb --help
