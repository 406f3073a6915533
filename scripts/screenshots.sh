#!/usr/bin/env bash
# Makes the README's pictures from the real programs under Wine: builds, runs the
# screenshots program (tests/e2e/Screenshots.cpp) in a Wine desktop of its own, so that the
# windows have their frames, and writes the pictures as PNG to docs/screenshots.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"

source "$root/scripts/wine-session.sh"
trap stop_wine_session EXIT
start_wine_session
pictures="$root/build/win/screenshots"
rm -rf "$pictures"
mkdir -p "$pictures" "$root/docs/screenshots"
cd "$root/build/win/tests/e2e"
wine explorer /desktop=orbelin,1024x768 "$(winepath -w "$root/build/win/bin/screenshots.exe")" >"$pictures/run.log" 2>&1 || true
grep -E '^\[  (PASSED|FAILED) ' "$pictures/run.log" || { cat "$pictures/run.log"; exit 1; }
grep -q '^\[  FAILED ' "$pictures/run.log" && { cat "$pictures/run.log"; exit 1; }
for bmp in "$pictures"/*.bmp; do
  convert "$bmp" "$root/docs/screenshots/$(basename "${bmp%.bmp}").png"
done
ls "$root/docs/screenshots"
