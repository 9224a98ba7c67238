#!/usr/bin/env bash
# Looks at the topic list on Xvfb: an Organizer with open and unopened topics, a drag of three
# topics in progress (with its cursor), the other notebook after the drop, a topic dropped on
# an editor, and the select-topic dialog.
#   tests/organizer/demo/look.sh BUILD_DIR OUT_DIR
# Needs xvfb-run and xdotool. Writes still.png, drag.png, dropped.png, jump.png (a topic
# dropped on an editor), inserted.png and select.png (the select-topic dialog with "gar"
# typed) to OUT_DIR.
set -euo pipefail
build=$(realpath "${1:-build}")
out=$(realpath -m "${2:-look}")
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/drive.sh" <<'DRIVE'
set -euo pipefail
build=$1 out=$2
cd "$(dirname "$0")"
mkfifo commands
"$build/tests/organizer/topiclist_look" < commands > places.txt 2>/dev/null &
exec 3> commands
for _ in $(seq 50); do grep -q '^target' places.txt && break; sleep 0.1; done
row() { awk -v r="$1" '$1 == "row" && $2 == r { print $3, $4 }' places.txt; }
read -r x y <<< "$(row 3)"
read -r tx ty <<< "$(awk '$1 == "target" { print $2, $3 }' places.txt)"
echo "shot $out/still.png" >&3; sleep 0.5
# The press falls on one of the three selected topics; all three are dragged.
xdotool mousemove "$x" "$y" sleep 0.2 mousedown 1 sleep 0.2
xdotool mousemove $((x + 40)) $((y + 5)) sleep 0.2 mousemove $((x + 150)) $((y + 20)) sleep 0.3
echo "shot $out/drag.png" >&3; sleep 0.5
xdotool mousemove "$tx" "$ty" sleep 0.3 mouseup 1 sleep 0.5
echo "shot $out/dropped.png" >&3
# One topic dragged onto the first editor: the editor asks what to insert.
read -r r7x r7y <<< "$(row 7)"
read -r ex ey <<< "$(awk '$1 == "editor" { print $2, $3 }' places.txt)"
xdotool mousemove "$r7x" "$r7y" sleep 0.2 click 1 sleep 0.6 mousedown 1 sleep 0.2
xdotool mousemove $((r7x + 40)) "$r7y" sleep 0.2 mousemove "$ex" "$ey" sleep 0.3 mouseup 1 sleep 0.8
echo "shot $out/jump.png" >&3; sleep 0.5
xdotool key Return sleep 0.5
echo "shot $out/inserted.png" >&3; sleep 0.5
echo "names" >&3
echo "select gar" >&3; sleep 0.5
echo "shot $out/select.png" >&3; sleep 0.5
echo "quit" >&3
wait
grep -v "^row\|^target" places.txt || true
DRIVE
xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/drive.sh" "$build" "$out"
