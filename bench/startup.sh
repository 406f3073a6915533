#!/usr/bin/env bash
# Start-up benchmark of the extractor: the time from starting extract.exe on the example
# project (a stamped copy of examples/demo) to its main window being visible, against a
# program that only opens a window, built here with the same compiler and flags; and the
# size of extract.exe. Goals: within 1.2 x the minimal program, under 200 KB.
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
for needed in "$extract" "$build/bin/orbelin.exe" "$build/CMakeCache.txt"; do
  [ -f "$needed" ] || { echo "missing $needed: build the cross tree first (scripts/build.sh)" >&2; exit 1; }
done

# The compiler and flags of the build that made extract.exe.
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
cxx=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -n 1)
build_type=$(cache_value CMAKE_BUILD_TYPE | tr '[:lower:]' '[:upper:]')
read -r -a flags <<<"$(cache_value CMAKE_CXX_FLAGS) $(cache_value "CMAKE_CXX_FLAGS_${build_type:-RELEASE}")"

work=$(mktemp -d)
own_session=""
cleanup() {
  [ -n "$own_session" ] && stop_wine_session
  rm -rf "$work"
}
trap cleanup EXIT

"$cxx" -std=c++17 "${flags[@]}" -static -s -mwindows "$root/bench/minimal_window.cpp" -o "$work/minimal.exe"
"$cxx" -std=c++17 "${flags[@]}" -static -s "$root/bench/launcher.cpp" -o "$work/launcher.exe"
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
run_wine "$work/launcher.exe" "$runs" "$(winepath -w "$work/demo/extract.exe" 2>>"$wine_log")" \
  "$(winepath -w "$work/minimal.exe" 2>>"$wine_log")" >"$work/times.txt"

extract_ms=$(sed -n 1p "$work/times.txt" | cut -f2)
minimal_ms=$(sed -n 2p "$work/times.txt" | cut -f2)
size=$(stat -c %s "$extract")
echo "start-up to a visible main window, median of $runs runs under Wine:"
echo "  extract.exe on examples/demo  ${extract_ms} ms   (runs:$(sed -n 1p "$work/times.txt" | cut -f3))"
echo "  minimal window program        ${minimal_ms} ms   (runs:$(sed -n 2p "$work/times.txt" | cut -f3))"
awk -v e="$extract_ms" -v m="$minimal_ms" \
  'BEGIN { r = e / m; printf "  ratio %.2f x (goal: within 1.20 x): %s\n", r, (r <= 1.2 ? "met" : "NOT met") }'
awk -v s="$size" \
  'BEGIN { printf "size of extract.exe: %d bytes = %.1f KB (goal: under 200 KB): %s\n", s, s / 1024, (s < 200 * 1024 ? "met" : "NOT met") }'
