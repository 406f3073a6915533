#!/usr/bin/env bash
# Holds the shipped programs to their size budgets (size-budgets.txt) and checks in their
# link maps that none of the runtime members that made them large has come back, for
# example with a toolchain that renames what runtime/LeanRuntime.cpp replaces.
#   check-sizes.sh BIN_DIR MAP_DIR BUDGETS
set -u
bin_dir=$1 map_dir=$2 budgets=$3
link_map="$(dirname "$0")/../../scripts/link-map.sh"

# The refused members: the name size-budgets.txt uses, how the library members are named
# in a link map, and what they are.
refused=(
  "demangler   \(cp-demangle\.o\)$                            the demangler"
  "printf      mingw_pformat\.o\)$                              printf's formatting engine"
  "winpthread  ^lib(win)?pthread\.a\(                           winpthread"
  "string-inst \((lt[0-9]+-)?string-inst\.o\)$                 libstdc++'s prebuilt std::string instantiation"
  "cow-string  \((lt[0-9]+-)?cow-(string-inst|stdexcept)\.o\)$ the copy-on-write string of std::logic_error and its kin"
)

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

kb() { awk -v bytes="$1" 'BEGIN { printf "%.1f", bytes / 1024 }'; }

check_program() { # program budget-KB may-carry...
  local program=$1 budget_kb=$2
  shift 2
  local exe="$bin_dir/$program" map="$map_dir/${program%.exe}.map"
  if [ ! -f "$exe" ]; then fail "$program is missing from $bin_dir"; return; fi
  local size
  size=$(stat -c %s "$exe")
  if [ "$size" -gt $((budget_kb * 1024)) ]; then
    fail "$program is $size bytes ($(kb "$size") KB), over its budget of $budget_kb KB" \
         "(see where the bytes go: scripts/link-map.sh $map)"
  else
    echo "$program: $size bytes ($(kb "$size") KB), budget $budget_kb KB"
  fi
  if [ ! -f "$map" ]; then fail "$program has no link map $map: link it with orbelin_shipped_program"; return; fi
  local members name pattern text found
  members=$(bash "$link_map" "$map" | sed 's/^ *[0-9]* *//')
  for entry in "${refused[@]}"; do
    read -r name pattern text <<<"$entry"
    [[ " $* " == *" $name "* ]] && continue
    found=$(grep -E "$pattern" <<<"$members" | paste -sd ' ')
    [ -z "$found" ] || fail "$program carries $text again: $found"
  done
}

while read -r program budget_kb may_carry; do
  [[ -z $program || $program == \#* ]] && continue
  # shellcheck disable=SC2086
  check_program "$program" "$budget_kb" $may_carry
done <"$budgets"

if ((failures)); then
  echo "$failures size check(s) failed"
  exit 1
fi
echo "all shipped programs within their budgets, without the old runtime members"
