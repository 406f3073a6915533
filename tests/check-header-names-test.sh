#!/usr/bin/env bash
# The header name check on small trees: it must fail on a shared library's header that
# another header names again in another letter case, and pass on programs' own twins.
set -uo pipefail
check=$(cd "$(dirname "$0")/.." && pwd)/cmake/check-header-names.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0

expect() { # expect pass|fail DESCRIPTION FILE...
  local want=$1 what=$2; shift 2
  rm -rf "${tree:?}"/*
  for file in "$@"; do mkdir -p "$tree/$(dirname "$file")" && touch "$tree/$file"; done
  if bash "$check" "$tree" 2>/dev/null; then got=pass; else got=fail; fi
  if [ "$got" != "$want" ]; then echo "FAILED: $what: expected $want, got $got"; failures=$((failures + 1)); fi
}

expect fail "a program's header and a library's in another case" editor/export.h projectdata/Export.h
expect fail "two libraries' headers" os/Files.h base/files.h
expect fail "the about unit and a test's header" about/about.h tests/e2e/About.h
expect pass "two programs' own headers" editor/Init.h extractor/Init.h
expect pass "different names" editor/exportform.h projectdata/CdLayout.h
expect pass "a library header once" base/Error.h build/x/Error.h

[ "$failures" -eq 0 ] && echo "header name check: all cases passed"
exit $((failures > 0))
