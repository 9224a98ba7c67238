#!/usr/bin/env bash
# Fails when a case of a parameterized suite in build tree DIR has no name of its own (an index
# such as "/3", or the printed bytes of its parameter): such names change from build to build,
# and `ctest -R` cannot pick the case. scripts/check-test-names.sh DIR
set -euo pipefail
dir=${1:?build tree}
unnamed=$(ctest --test-dir "$dir" -N | sed -n 's/^ *Test *#[0-9]*: //p' |
          grep -E '/[0-9]+$|GetParam\(\)|byte object' || true)
if [ -n "$unnamed" ]; then
    echo "parameterized cases without a name generator:"
    echo "$unnamed"
    exit 1
fi
