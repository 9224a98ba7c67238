#!/bin/sh
# A help compiler for tests that leaves no log: it removes the file its output goes to.
for project; do :; done
rm -f "${project%???}HPO"
exit 0
