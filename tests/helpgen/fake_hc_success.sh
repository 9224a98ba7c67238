#!/bin/sh
# A help compiler for tests that succeeds. It writes the help file by its bare name, so the
# file lands next to the project only when the compiler runs in the project's folder.
for project; do :; done
echo "Compiling $project"
echo "Arguments: $#"
name=$(basename "$project")
echo "help" > "./${name%???}HLP"
echo "phrases" > "./${name%???}PH"
exit 0
