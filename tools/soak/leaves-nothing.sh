#!/bin/sh
# Runs a soak (or any program) with a temporary folder of its own (TMPDIR), which must be empty again
# when the program has ended: nothing it made, nor anything the game wrote at exit, may be left behind.
# A failed run keeps the folder, to be looked at.
# Arguments: the command, e.g. SOAK RUN_DIR SECONDS.
set -eu
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quarrytide-leaves-nothing-XXXXXX")
status=0
TMPDIR=$tmp "$@" || status=$?
if [ "$status" -ne 0 ]; then
  echo "leaves-nothing: the run failed (status $status); its temporary folder is kept: $tmp" >&2
  exit "$status"
fi
left=$(ls -A "$tmp")
if [ -n "$left" ]; then
  echo "leaves-nothing: left behind in $tmp:" >&2
  ls -lAR "$tmp" >&2
  exit 1
fi
rmdir "$tmp"
echo "leaves-nothing: ok"
