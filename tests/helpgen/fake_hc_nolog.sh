#!/bin/sh
# A help compiler for tests that leaves no log it could be read from: a folder stands where its
# output would go, so the output cannot take its name.
for project; do :; done
rm -f "${project%???}HPO"
mkdir "${project%???}HPO"
exit 0
