#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the native unit tests, once more
# built with AddressSanitizer and UndefinedBehaviorSanitizer (build/sanitize), the layout of
# the sources (scripts/format.sh --check), the fuzzer's
# corpus replay, the release zip (scripts/package.sh), under Wine the Windows unit,
# build and end-to-end tests (the release unzipped among them), and the CD smoke test (the
# exported example run from a CD in drive D:).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh" || exit 1

status=0
summary=()

echo "== native tests"
(cd "$root/build/native" && ctest --output-on-failure -j "$(nproc)") | tee "$root/build/native-ctest.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
summary+=("native: $(grep -E 'tests passed|tests failed' "$root/build/native-ctest.log" | tail -n 1)")

echo "== native unit tests with AddressSanitizer and UndefinedBehaviorSanitizer"
sanitize=$root/build/sanitize
if cmake -S "$root" -B "$sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBELIN_SANITIZE=ON \
         -DORBELIN_WARNINGS_AS_ERRORS=ON >/dev/null &&
   cmake --build "$sanitize" -j "$(nproc)"; then
  (cd "$sanitize" && ctest --output-on-failure -j "$(nproc)" -L unit) | tee "$root/build/sanitize-ctest.log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  summary+=("sanitizers: $(grep -E 'tests passed|tests failed' "$root/build/sanitize-ctest.log" | tail -n 1)")
else
  status=1; summary+=("sanitizers: FAILED (the build in build/sanitize)")
  echo "the build in build/sanitize failed" > "$root/build/sanitize-ctest.log"
fi

echo "== format"
# The sources stay as .clang-format has them (scripts/format.sh rewrites them).
if bash "$root/scripts/format.sh" --check; then
  summary+=("format: ok")
else
  status=1; summary+=("format: FAILED (scripts/format.sh --check)")
fi

echo "== fuzz corpus replay"
if FUZZ_BUILD="$root/build/fuzz" bash "$root/fuzz/run.sh" replay; then
  summary+=("fuzz replay: ok")
else
  status=1; summary+=("fuzz replay: FAILED")
fi

echo "== release zip"
# The Wine tests unzip it (tests/package-test.sh).
if zip=$(bash "$root/scripts/package.sh"); then
  summary+=("release: $zip")
else
  status=1; summary+=("release: FAILED (scripts/package.sh)")
fi

echo "== Windows tests under Wine"
source "$root/scripts/wine-session.sh"
trap stop_wine_session EXIT
start_wine_session
(cd "$root/build/win" && ctest --output-on-failure -LE 'high_dpi|screenshots') | tee "$root/build/win-ctest.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
summary+=("wine: $(grep -E 'tests passed|tests failed' "$root/build/win-ctest.log" | tail -n 1)")

echo "== CD smoke test"
bash "$root/tests/cd-smoke.sh" 2>&1 | tee "$root/build/cd-smoke.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
summary+=("$(tail -n 1 "$root/build/cd-smoke.log")")

echo "== Windows tests under Wine with the screen at 144 DPI"
switch_to_144dpi_prefix
(cd "$root/build/win" && ctest --output-on-failure -L high_dpi) | tee "$root/build/win-144dpi-ctest.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
summary+=("wine at 144 DPI: $(grep -E 'tests passed|tests failed' "$root/build/win-144dpi-ctest.log" | tail -n 1)")

echo
echo "== summary"
printf '%s\n' "${summary[@]}"
# The closing lines of the runners, last, for whoever reads only the end.
grep -E 'tests passed|tests failed' "$root/build/native-ctest.log" | tail -n 1
grep -E 'tests passed|tests failed|failed' "$root/build/sanitize-ctest.log" | tail -n 1
grep -E 'tests passed|tests failed' "$root/build/win-ctest.log" | tail -n 1
tail -n 1 "$root/build/cd-smoke.log"
grep -E 'tests passed|tests failed' "$root/build/win-144dpi-ctest.log" | tail -n 1
exit $status
