#!/usr/bin/env bash
# Opens a help file made by lfbhc in Wine's help viewer and checks what the viewer read:
# the topic titles, the browse sequence, that every jump and popup names a topic the viewer
# finds through its own |CONTEXT lookup, and that no ERROR box appears.
#   wine_check.sh LFBHC WINE64
# Exits 77 (skipped) when Wine or Xvfb is not installed.
set -euo pipefail

lfbhc=$(realpath "$1")
self=$(realpath "$0")
wine64=${2:-}
skip=77
if [ -z "$wine64" ] || [ ! -x "$wine64" ]; then
    echo "wine64 not found: the Wine check is skipped"
    exit $skip
fi
if ! command -v xvfb-run >/dev/null || ! command -v xwininfo >/dev/null; then
    echo "xvfb-run or xwininfo not found: the Wine check is skipped"
    exit $skip
fi

# Inside the X server: one viewer run per call, the trace in $2.
if [ "${WINE_CHECK_INSIDE:-}" = 1 ]; then
    shift 2
    wineserver="$(dirname "$wine64")/wineserver"
    run_viewer() { # LOG ARGS...
        local log=$1
        shift
        WINEDEBUG=trace+winhelp "$wine64" winhlp32 "$@" >"$log" 2>&1 &
        local pid=$! size=-1 quiet=0
        for _ in $(seq 1 120); do # at most 60 s per run
            sleep 0.5
            local now
            now=$(wc -c <"$log")
            if [ "$now" -eq "$size" ] && grep -q "HLPFILE_BrowsePage\|RtfAddControl" "$log"; then
                quiet=$((quiet + 1))
                [ $quiet -ge 4 ] && break
            else
                quiet=0
            fi
            size=$now
        done
        xwininfo -root -tree >"$log.windows" 2>&1 || true
        "$wineserver" -k || true
        wait "$pid" 2>/dev/null || true
    }
    cd "$WORK"
    timeout 300 env WINEDEBUG=-all "$wine64" wineboot -i >"$WORK/wineboot.log" 2>&1 || true
    "$wineserver" -w || true
    run_viewer "$WORK/walk.log" NOTES.HLP
    for ctx in $CONTEXTS; do
        run_viewer "$WORK/ctx-$ctx.log" -i "$ctx" NOTES.HLP
    done
    exit 0
fi

WORK=$(mktemp -d)
export WORK
trap 'rm -rf "$WORK"' EXIT
export WINEPREFIX="$WORK/prefix" WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
cd "$WORK"

# A notebook's help as the program writes it: the automatic contents topic, four topics
# sorted by name, jumps and popups between them, keywords and one browse sequence.
topic() { # NAME CONTEXT NUMBER TEXT
    printf '\r\n\\par \\page\r\n'
    printf '${\\footnote \\pard\\plain \\fs20 {\\fs20 $} %s}\r\n' "$1"
    printf 'K{\\footnote \\pard\\plain \\fs20 {\\fs20 K} %s}\r\n' "$1"
    printf '#{\\footnote \\pard\\plain \\fs20 {\\fs20 #} %s}\r\n' "$2"
    printf '+{\\footnote \\pard\\plain \\fs20 {\\fs20 +} NOTES:%s}\r\n' "$3"
    printf '\\pard {\\b\\cf1\\fs30 %s}\r\n\\par {\\plain\r\n\\par }\r\n\\tx360\r\n' "$1"
    printf '\\plain \\fs20 %s\\par\r\n' "$4"
}
{
    printf '{\\rtf \\deff0{\\fonttbl{\\f0\\fswiss ms sans serif;}{\\f1\\froman Symbol;}}\r\n'
    printf '{\\colortbl;\\red0\\green0\\blue255;}'
    printf '#{\\footnote \\pard\\plain \\f0\\fs20 {\\fs20 #} CONTENTSLFB}\r\n'
    printf 'K{\\footnote \\pard\\plain \\fs20 {\\fs20 K} Contents}\r\n'
    printf '${\\footnote \\pard\\plain \\fs20 {\\fs20 $} Contents}\r\n'
    printf '+{\\footnote \\pard\\plain \\fs20 {\\fs20 +} NOTES:0000}\r\n'
    printf '{\\b\\cf1\\fs30 Contents}\r\n\r\n'
    n=1
    for name in Apple Banana Cherry Date; do
        printf '\\par \\fs20 \\tab {\\uldb %s}{\\v NOTES%04d}\r\n' $name $n
        n=$((n + 1))
    done
    topic Apple NOTES0001 0001 'Apples go with {\uldb Banana}{\v NOTES0002}; see {\ul  Cherry}{\v\ul NOTES0003}.'
    topic Banana NOTES0002 0002 'Bananas \{and\} braces, then {\uldb Date}{\v NOTES0004}.'
    topic Cherry NOTES0003 0003 'A cherry: small and red. Back to {\uldb Apple}{\v NOTES0001}.'
    topic Date NOTES0004 0004 'Dates, with a popup of {\ul  Banana}{\v\ul NOTES0002}.'
    printf '}'
} >NOTES.RTF
printf '[OPTIONS]\r\nTITLE=LFB Wine Check\r\nCOMPRESS=1\r\nOLDKEYPHRASE=NO\r\nCITATION=(Help was generated using LeafBooks 1.0)\r\nCONTENTS=CONTENTSLFB\r\n\r\n[FILES]\r\n%s\r\n\r\n[CONFIG]\r\nBrowseButtons()\r\n\r\n' \
    "$WORK/NOTES.RTF" >NOTES.HPJ

if ! "$lfbhc" NOTES.HPJ >compile.log; then
    cat compile.log
    echo "FAIL: lfbhc did not compile the check project"
    exit 1
fi
if grep -q '^\(Error\|Warning\)' compile.log; then
    cat compile.log
    echo "FAIL: lfbhc reported problems in the check project"
    exit 1
fi

CONTEXTS="CONTENTSLFB NOTES0001 NOTES0002 NOTES0003 NOTES0004"
export CONTEXTS
WINE_CHECK_INSIDE=1 timeout 600 xvfb-run -a -s "-screen 0 1024x768x24" "$self" "$lfbhc" "$wine64" ||
    echo "note: the viewer session ended with status $?"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The viewer's hash of a context string, computed here on its own.
hash_of() {
    awk -v s="$1" 'BEGIN {
        h = 0
        for (i = 1; i <= length(s); i++) {
            c = substr(s, i, 1); x = 0
            p = index("ABCDEFGHIJKLMNOPQRSTUVWXYZ", toupper(c)); if (p) x = p + 16
            p = index("123456789", c); if (p) x = p
            if (c == "0") x = 10; if (c == ".") x = 12; if (c == "_") x = 13
            h = (h * 43 + x) % 4294967296
        }
        printf "%08x\n", h
    }'
}

walk=walk.log
[ -s "$walk" ] || { echo "FAIL: the viewer wrote no trace"; cat wineboot.log 2>/dev/null | tail -20; exit 1; }

# Pages as the viewer parsed them: title, browse back, offset, browse forward.
sed -n 's/.*Added page\[[0-9]*\]: title="\([^"]*\)" \([0-9a-f]*\) << \([0-9a-f]*\) >> \([0-9a-f]*\).*/\1|\2|\3|\4/p' \
    "$walk" | awk -F'|' '$1 != ""' >pages.txt
titles=$(cut -d'|' -f1 pages.txt | paste -sd, -)
[ "$titles" = "Contents,Apple,Banana,Cherry,Date" ] || fail "titles are '$titles'"

first=$(awk -F'|' '$2 == "ffffffff" { print $3; exit }' pages.txt)
order=$(awk -F'|' -v at="$first" '
    { title[$3] = $1; next_of[$3] = $4 }
    END { for (n = 0; at != "ffffffff" && at in title && n < 20; n++) { printf "%s%s", (n ? "," : ""), title[at]; at = next_of[at] } }' pages.txt)
[ "$order" = "Contents,Apple,Banana,Cherry,Date" ] || fail "browse order is '$order'"

# Each context string leads, through the viewer's own lookup, to its topic; every hot spot
# on the pages the viewer showed names one of the topics.
declare -A owner title_of links_of
for ctx in $CONTEXTS; do owner[$(hash_of "$ctx")]=$ctx; done
title_of=([CONTENTSLFB]=Contents [NOTES0001]=Apple [NOTES0002]=Banana [NOTES0003]=Cherry [NOTES0004]=Date)
# Jumps (0) and popups (1) each page shows, by the context string they name.
links_of=([CONTENTSLFB]="0:NOTES0001 0:NOTES0002 0:NOTES0003 0:NOTES0004"
    [NOTES0001]="0:NOTES0002 1:NOTES0003" [NOTES0002]="0:NOTES0004" [NOTES0003]="0:NOTES0001"
    [NOTES0004]="1:NOTES0002")
hotspots=0
for ctx in $CONTEXTS; do
    log="ctx-$ctx.log"
    hash=$(hash_of "$ctx")
    if grep -q "Page of hash .* not found" "$log"; then
        fail "the viewer did not find $ctx"
        continue
    fi
    offset=$(awk -v h="$hash" '
        index($0, "HLPFILE_PageByHash") && index($0, "[" h "]") { found = 1; next }
        found && index($0, "HLPFILE_PageByOffset") { sub(/.*\[/, ""); sub(/\].*/, ""); print; exit }' "$log")
    if [ -z "$offset" ]; then
        fail "no lookup of $ctx ($hash) in the trace"
        continue
    fi
    offset=$(printf '%08x' "0x$offset")
    got=$(awk -F'|' -v o="$offset" '$3 == o { print $1 }' pages.txt)
    [ "$got" = "${title_of[$ctx]}" ] || fail "$ctx opened '$got' (offset $offset)"
    shown=""
    while read -r kind hash; do
        [ -n "$hash" ] || continue
        shown="$shown $kind:${owner[$hash]:-unknown-$hash}"
        hotspots=$((hotspots + 1))
    done < <(sed -n 's/.*Link\[\([01]\)\] to .*@\([0-9a-f]*\):.*/\1 \2/p' "$log")
    [ "${shown# }" = "${links_of[$ctx]}" ] || fail "$ctx shows hot spots '${shown# }', expected '${links_of[$ctx]}'"
done

# No error box, no errors in the viewer's trace, and the main window carries the title.
for log in "$walk" ctx-*.log; do
    if grep -qi '"[^"]*error[^"]*"' "$log.windows" 2>/dev/null; then
        fail "an ERROR window appeared during $log"
    fi
    if grep -q "err:winhelp" "$log"; then
        fail "the viewer reported errors in $log: $(grep -m1 'err:winhelp' "$log")"
    fi
done
grep -q '"LFB Wine Check' "$walk.windows" || fail "no help window titled 'LFB Wine Check'"

if [ $failures -ne 0 ]; then
    echo "--- viewer trace (excerpt) ---"
    grep -hE "Added page|Link\[|err:" "$walk" ctx-*.log | head -40
    exit 1
fi
echo "Wine's help viewer read titles, browse order and all $hotspots hot spots"
