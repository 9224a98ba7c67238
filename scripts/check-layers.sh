#!/usr/bin/env bash
# Checks that every folder of src/, app/ and tools/ includes only itself and the folders above
# it in the table of docs/ARCHITECTURE.md, so that the table stays the true order of the layers.
set -euo pipefail
cd "$(dirname "$0")/.."

# The table's folders, top first, with their rows: "| src/platform/qt/ (targets) | ..." gives
# src/platform/qt/, "| tools/lfb/, tools/lfbhc/ | ..." gives both folders the same row.
folders=()
rows=()
row=0
while IFS= read -r cell; do
    for folder in ${cell//,/ }; do
        folders+=("$folder")
        rows+=("$row")
    done
    row=$((row + 1))
done < <(sed -n 's/^| \([a-z][^ |(]*\/\( *, *[a-z][^ |(]*\/\)*\).*/\1/p' docs/ARCHITECTURE.md)
[ ${#folders[@]} -gt 0 ] || { echo "check-layers: no folder rows in docs/ARCHITECTURE.md" >&2; exit 1; }

# The row of a path: that of the longest table folder it lies in, -1 for none.
rank_of() {
    local path=$1 best=-1 best_len=0 i
    for i in "${!folders[@]}"; do
        if [[ $path == "${folders[$i]}"* && ${#folders[$i]} -gt $best_len ]]; then
            best=${rows[$i]}
            best_len=${#folders[$i]}
        fi
    done
    echo "$best"
}

# The folder of a row, for the messages.
folder_of_row() {
    local i
    for i in "${!folders[@]}"; do
        if [ "${rows[$i]}" -eq "$1" ]; then
            echo "${folders[$i]}"
            return
        fi
    done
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
            echo "$file includes $included, from $(folder_of_row "$other") below $(folder_of_row "$own")"
            status=1
        fi
    done < <(sed -n 's/^#include "\([a-z]*\/[^"]*\)".*/\1/p' "$file")
done < <(find src app tools \( -name '*.h' -o -name '*.cpp' \) | sort)
exit $status
