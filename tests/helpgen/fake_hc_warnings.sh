#!/bin/sh
# A help compiler for tests that warns but makes the help file and its phrase file.
for project; do :; done
echo "Compiling $project"
echo "  Error here is indented and does not count"
echo "ERROR in capitals does not count either"
echo "Warning 4113: Unrecognized text in topic 2"
base=${project%???}
echo "help" > "${base}HLP"
echo "phrases" > "${base}PH"
exit 0
