#!/usr/bin/env bash
# Packages a build tree as a Debian package (cpack -G DEB) and checks it as a desktop and a
# user see it: the installed programs run, the desktop entry and the AppStream metadata are
# valid, the manual pages are clean, and after update-mime-database a notebook is known by
# its name in any letter case and, without a name, by its first two bytes.
#
#   scripts/install-test.sh [--system] [BUILD-DIR]
#
# With --system (CI) the package is installed on this machine with apt-get, which also proves
# that its dependencies can be met; without it the package is unpacked into a scratch folder
# and apt-get only simulates the installation.
set -euo pipefail
cd "$(dirname "$0")/.."

system=false
if [ "${1:-}" = "--system" ]; then
  system=true
  shift
fi
build=${1:-build-test}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

fail() {
  echo "install test: $*" >&2
  exit 1
}

echo "install test: packaging $build"
(cd "$build" && cpack -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1) || {
  cat "$scratch/cpack.log" >&2
  fail "cpack failed"
}
deb=$(ls "$scratch"/package/leafbooks_*.deb)
dpkg-deb --field "$deb" Depends | grep -q 'libqt6widgets6' || fail "no Qt dependency in $deb"

if $system; then
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" >/dev/null
  root=""
else
  apt-get install --simulate -q "$deb" >/dev/null || fail "the package's dependencies cannot be met"
  root="$scratch/root"
  dpkg-deb -x "$deb" "$root"
fi
usr="$root/usr"

for program in leafbooks lfb lfbhc lfbchm; do
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/$program" --version) ||
    fail "$program --version failed"
  [[ $out == "$program (LeafBooks) "* ]] || fail "$program --version said: $out"
done
[ -f "$usr/share/leafbooks/LEAFBOOK.HLP" ] || fail "the program's help is not installed"

desktop-file-validate "$usr/share/applications/org.leafbooks.LeafBooks.desktop"
appstreamcli validate --no-net "$usr/share/metainfo/org.leafbooks.LeafBooks.metainfo.xml" >/dev/null ||
  appstreamcli validate --no-net "$usr/share/metainfo/org.leafbooks.LeafBooks.metainfo.xml"
for page in "$usr"/share/man/man1/{leafbooks,lfb,lfbhc,lfbchm}.1*; do
  warnings=$(zcat -f "$page" | groff -man -ww -z 2>&1)
  [ -z "$warnings" ] || fail "$page: $warnings"
done
# lfb's completion, as bash offers it: command names, then the options of the command.
completed=$(PATH="$usr/bin:$PATH" bash -c '
  source /usr/share/bash-completion/bash_completion
  source "$1"
  offer() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _lfb lfb "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    echo "${COMPREPLY[*]}"
  }
  offer lfb im
  offer lfb import x.LFB --
' completion "$usr/share/bash-completion/completions/lfb")
[[ $completed == $'import\n'*--id* ]] || fail "lfb completion offered: $completed"

# The file type, in a data folder of its own (XDG_DATA_HOME) so that nothing else counts.
data="$scratch/data"
mkdir -p "$data/mime/packages"
cp "$usr/share/mime/packages/leafbooks.xml" "$data/mime/packages/"
XDG_DATA_HOME="$data" update-mime-database "$data/mime"
"$usr/bin/lfb" add "$scratch/made.LFB" Topic </dev/null >/dev/null
cp "$scratch/made.LFB" "$scratch/lower.lfb"
cp "$scratch/made.LFB" "$scratch/no-name"
printf 'not a notebook\n' >"$scratch/Mixed.LfB"
printf 'plain text\n' >"$scratch/plain.txt"
for file in made.LFB lower.lfb no-name Mixed.LfB plain.txt; do
  # gio reads the shared MIME database from XDG_DATA_HOME; xdg-mime uses it on GNOME.
  type=$(XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME="$data" xdg-mime query filetype "$scratch/$file")
  want=application/x-leafbooks
  [ "$file" = plain.txt ] && want=text/plain
  [ "$type" = "$want" ] || fail "$file is $type, not $want"
done
echo "install test: $(basename "$deb") passed"
