#!/bin/sh
# The game and its movie library hold no test hook: no compat::testing symbol, as the test hooks are
# linked into the test programs only. A binary whose symbols cannot be listed fails too, so the check
# cannot pass by looking at nothing.
# Arguments: the binaries to check.
set -eu
status=0
for binary in "$@"; do
  symbols=$(nm -C "$binary") || { echo "no-test-hooks: cannot list the symbols of $binary" >&2; status=1; continue; }
  [ -n "$symbols" ] || { echo "no-test-hooks: $binary has no symbols to check" >&2; status=1; continue; }
  hooks=$(printf '%s\n' "$symbols" | grep 'compat::testing' | head -n 10) || true
  if [ -n "$hooks" ]; then
    echo "no-test-hooks: $binary holds test hooks:" >&2
    printf '%s\n' "$hooks" >&2
    status=1
  fi
done
[ "$status" -ne 0 ] || echo "no-test-hooks: ok"
exit "$status"
