#!/usr/bin/env bash
# check-sizes.sh on a link map of the old runtime (fixtures/old-runtime.map): it fails naming
# the budget, the size and each member that came back, and passes what a budget line allows.
# The map also holds the copy-on-write string, but only in sections that take no bytes of
# the image (discarded, empty, uninitialised, debugging): it must not count.
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/maps"
cp "$here/fixtures/old-runtime.map" "$work/maps/extract.map"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# name | exe size in bytes | budget line | expected status | texts the output must hold (;-separated)
cases=(
  "over budget, members back|174081|extract.exe 170|1|174081 bytes (170.0 KB), over its budget of 170 KB;carries the demangler again: libstdc++.a(cp-demangle.o);printf's formatting engine;winpthread;prebuilt std::string instantiation again: libstdc++.a(string-inst.o)"
  "at the budget, the members allowed|174080|extract.exe 170 demangler printf winpthread string-inst|0|174080 bytes (170.0 KB), budget 170 KB;all shipped programs within their budgets"
  "one member not allowed|1000|extract.exe 170 demangler printf winpthread|1|1 size check(s) failed"
  "a program not built|-|extract.exe 170|1|extract.exe is missing"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name size budget_line expected_status texts <<<"$entry"
  rm -f "$work/bin/extract.exe"
  [ "$size" = - ] || head -c "$size" /dev/zero >"$work/bin/extract.exe"
  echo "$budget_line" >"$work/budgets"
  output=$(bash "$here/check-sizes.sh" "$work/bin" "$work/maps" "$work/budgets")
  status=$?
  [ "$status" = "$expected_status" ] || fail "$name: status $status, expected $expected_status: $output"
  IFS=';' read -r -a expected_texts <<<"$texts"
  for text in "${expected_texts[@]}"; do
    [[ $output == *"$text"* ]] || fail "$name: output lacks \"$text\": $output"
  done
done

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "all size check cases passed"
