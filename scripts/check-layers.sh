#!/usr/bin/env bash
# Checks that every folder under src/ includes only itself and the folders above it in the
# table of docs/ARCHITECTURE.md, so that the table stays the true order of the layers.
set -euo pipefail
cd "$(dirname "$0")/.."

# The table's src/ folders, top first ("| src/platform/qt/ (targets) | ..." -> src/platform/qt/).
mapfile -t layers < <(sed -n 's/^| \(src\/[^ |]*\/\).*/\1/p' docs/ARCHITECTURE.md)
[ ${#layers[@]} -gt 0 ] || { echo "check-layers: no src/ rows in docs/ARCHITECTURE.md" >&2; exit 1; }

# The row of a path under src/: the longest table folder it lies in, as its place in the table.
rank_of() {
    local path=$1 best=-1 best_len=0 i
    for i in "${!layers[@]}"; do
        if [[ $path == "${layers[$i]}"* && ${#layers[$i]} -gt $best_len ]]; then
            best=$i
            best_len=${#layers[$i]}
        fi
    done
    echo "$best"
}

status=0
while IFS= read -r file; do
    own=$(rank_of "$file")
    if [ "$own" -lt 0 ]; then
        echo "$file: its folder has no row in docs/ARCHITECTURE.md"
        status=1
        continue
    fi
    while IFS= read -r included; do
        other=$(rank_of "src/$included")
        if [ "$other" -gt "$own" ]; then
            echo "$file includes $included, from ${layers[$other]} below ${layers[$own]}"
            status=1
        fi
    done < <(sed -n 's/^#include "\([a-z]*\/[^"]*\)".*/\1/p' "$file")
done < <(find src -name '*.h' -o -name '*.cpp' | sort)
exit $status
