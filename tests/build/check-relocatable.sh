#!/usr/bin/env bash
# The shipped programs (the first column of size-budgets.txt) load at a random address:
# they ask for it (dynamic base) and keep the base relocations that make it possible.
#   check-relocatable.sh BIN_DIR BUDGETS
set -u
bin_dir=$1 budgets=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

while read -r program _; do
  [[ -z $program || $program == \#* ]] && continue
  exe="$bin_dir/$program"
  if [ ! -f "$exe" ]; then fail "$program is missing from $bin_dir"; continue; fi
  headers=$(i686-w64-mingw32-objdump -p "$exe")
  before=$failures
  grep -qE '^\s+DYNAMIC_BASE$' <<<"$headers" || fail "$program does not ask for a dynamic base"
  characteristics=$(sed -n 's/^Characteristics 0x//p' <<<"$headers")
  (( (16#$characteristics & 1) == 0 )) || fail "$program has its relocations stripped"
  # "Entry 5 <address> <size> Base Relocation Directory": a table of no bytes is none.
  grep -qE '^Entry 5 [0-9a-f]+ 0*[1-9a-f][0-9a-f]* Base Relocation Directory' <<<"$headers" ||
    fail "$program has no base relocation table"
  ((failures == before)) && echo "$program: dynamic base, base relocations kept"
done <"$budgets"
exit $((failures > 0))
