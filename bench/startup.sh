#!/usr/bin/env bash
# Start-up benchmark of the extractor: the time from starting extract.exe on the example
# project (a stamped copy of examples/demo) to its main window being visible, against a
# program that only opens a window, built with the same compiler and flags (bench/CMakeLists.txt);
# and the sizes of the shipped programs against their budgets (tests/build/size-budgets.txt).
# Goal: within 1.2 x the minimal program.
#
#   bench/startup.sh [CROSS_BUILD_DIR]     (default build/win; RUNS=n sets the runs, 15)
#
# Uses the Wine given by WINEPREFIX and DISPLAY when both are set, otherwise an Xvfb and
# prefix of its own (scripts/wine-session.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/win}" && pwd)
runs=${RUNS:-15}

extract="$build/bin/extract.exe"
minimal="$build/bin/minimal_window.exe"
launcher="$build/bin/startup_launcher.exe"
for needed in "$extract" "$minimal" "$launcher" "$build/bin/orbelin.exe"; do
  [ -f "$needed" ] || { echo "missing $needed: build the cross tree first (scripts/build.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
own_session=""
cleanup() {
  [ -n "$own_session" ] && stop_wine_session
  rm -rf "$work"
}
trap cleanup EXIT

cp -r "$root/examples/demo" "$work/demo"
cp "$extract" "$work/demo/extract.exe"

if [ -n "${WINEPREFIX:-}" ] && [ -n "${DISPLAY:-}" ]; then
  export WINEDEBUG=-all LANG=C.UTF-8
else
  source "$root/scripts/wine-session.sh"
  mkdir -p "$(dirname "$WINEPREFIX")"
  own_session=1
  start_wine_session
fi

# Wine's messages go to a file: Wine's background services, started by the first call,
# would otherwise keep the caller's output pipe open after this script ends.
wine_log="$work/wine.log"
run_wine() {
  wine "$@" 2>>"$wine_log" </dev/null || { cat "$wine_log" >&2; return 1; }
}
run_wine "$build/bin/orbelin.exe" stamp "$(winepath -w "$work/demo/extract.exe" 2>>"$wine_log")" \
  "$(winepath -w "$work/demo/extract.dat" 2>>"$wine_log")" >/dev/null
cd "$work/demo"
run_wine "$launcher" "$runs" "$(winepath -w "$work/demo/extract.exe" 2>>"$wine_log")" \
  "$(winepath -w "$minimal" 2>>"$wine_log")" >"$work/times.txt"

extract_ms=$(sed -n 1p "$work/times.txt" | cut -f2)
minimal_ms=$(sed -n 2p "$work/times.txt" | cut -f2)
echo "start-up to a visible main window, median of $runs runs under Wine:"
echo "  extract.exe on examples/demo  ${extract_ms} ms   (runs:$(sed -n 1p "$work/times.txt" | cut -f3))"
echo "  minimal window program        ${minimal_ms} ms   (runs:$(sed -n 2p "$work/times.txt" | cut -f3))"
awk -v e="$extract_ms" -v m="$minimal_ms" \
  'BEGIN { r = e / m; printf "  ratio %.2f x (goal: within 1.20 x): %s\n", r, (r <= 1.2 ? "met" : "NOT met") }'
echo "sizes:"
size_line() { # name file [budget-KB]
  awk -v name="$1" -v size="$(stat -c %s "$2")" -v budget="${3:-}" 'BEGIN {
    printf "  %-13s %7d bytes = %6.1f KB", name, size, size / 1024
    if (budget != "") printf "   (budget %d KB): %s", budget, (size <= budget * 1024 ? "met" : "NOT met")
    printf "\n" }'
}
for program in extract.exe editor.exe orbelin.exe; do
  budget_kb=$(awk -v p="$program" '$1 == p { print $2 }' "$root/tests/build/size-budgets.txt")
  if [ -f "$build/bin/$program" ]; then
    size_line "$program" "$build/bin/$program" "$budget_kb"
  else
    printf "  %-13s not built\n" "$program"
  fi
done
size_line "minimal window" "$minimal"
