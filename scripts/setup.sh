#!/usr/bin/env bash
# Installs the Debian packages LeafBooks needs: to build and run it, and with --test also to
# test, benchmark, fuzz and package it (scripts/test.sh and CI ask for that). Safe to run
# again: it asks apt only for what is missing.
#   scripts/setup.sh [--test]
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-qpa-plugins
  fonts-liberation
  # printing to spooler queues: jobs, their fate, plain text for text-only printers
  libcups2-dev
)
if [ "${1:-}" = "--test" ]; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth x11-utils xdotool imagemagick poppler-utils openbox
    wine wine64
    halibut
    chromium chromium-driver python3-selenium tidy
    # readers that check the compiled HTML help
    libchm-bin p7zip-full xchm
    # so that screenshots of web help show CJK text and emoji
    fonts-droid-fallback fonts-symbola
    # the install test: packaging, desktop entry, AppStream, file type, manual pages
    dpkg-dev desktop-file-utils appstream shared-mime-info xdg-utils libglib2.0-bin groff-base
    bash-completion
    # notebooks in a repository: lfb git-setup, textconv and merge3 run with the real git
    git
    # printing tests start their own spooler: a text-only queue (cups-filters) and cups-pdf
    cups printer-driver-cups-pdf
    # lfb under an 8-bit locale: the test makes one with localedef from these sources
    locales
  )
elif [ $# -gt 0 ]; then
  echo "usage: scripts/setup.sh [--test]" >&2
  exit 2
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
