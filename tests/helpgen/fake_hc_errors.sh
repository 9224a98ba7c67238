#!/bin/sh
# A help compiler for tests that finds errors: it reports them and makes no help file.
for project; do :; done
echo "Compiling $project"
echo "Warning 4113: Unrecognized text in topic 1"
echo "Error 4639: Error in file at byte offset 0x1A."
exit 1
