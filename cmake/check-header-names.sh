#!/usr/bin/env bash
# Fails when a header of a shared library shares its name, ignoring letter case, with any
# other header of the tree: on a case-insensitive file system an include would find the
# wrong one. Headers of programs (their own Init.h, say) may share names with each other,
# since no target sees two programs' folders.
#   check-header-names.sh ROOT
set -euo pipefail
root=${1:?usage: check-header-names.sh ROOT}
shared='^(base|os|projectdata|winui|about)/'

cd "$root"
headers=$(find . -path ./build -prune -o -path ./.git -prune -o -type f -name '*.h' -print | sed 's|^\./||' | sort)
status=0
while read -r name; do
  [ -n "$name" ] || continue
  same=$(printf '%s\n' "$headers" | awk -F/ -v n="$name" 'tolower($NF) == n')
  if printf '%s\n' "$same" | grep -Eq "$shared"; then
    echo "header name clash (letter case ignored):" $same >&2
    status=1
  fi
done < <(printf '%s\n' "$headers" | awk -F/ '{print tolower($NF)}' | sort | uniq -d)
exit $status
