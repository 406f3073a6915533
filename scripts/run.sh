#!/usr/bin/env bash
# Installs what is missing, builds, and runs the extractor on the bundled example:
# a copy of examples/demo with extract.exe stamped for its extract.dat.
# With a display (DISPLAY set) the window stays until you close it; without one the
# script starts its own Xvfb, saves a screenshot and prints where it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"

demo="$root/build/demo"
rm -rf "$demo"
cp -r "$root/examples/demo" "$demo"
cp "$root/build/win/bin/extract.exe" "$demo/extract.exe"
"$root/build/native/bin/orbelin" stamp "$demo/extract.exe" "$demo/extract.dat"

source "$root/scripts/wine-session.sh"
if [ -n "${DISPLAY:-}" ] && [ -z "${ORBELIN_HEADLESS:-}" ]; then
  prepare_wine_prefix
  wine "$demo/extract.exe"
  exit 0
fi

trap stop_wine_session EXIT
start_wine_session
wine "$demo/extract.exe" &
extractor=$!
for _ in $(seq 1 100); do
  xdotool search --name '^Orbelin by Thandry$' >/dev/null 2>&1 && break
  sleep 0.2
done
sleep 1
shot="$root/build/extract-window.png"
import -window root "$shot"
echo "The extractor runs on $demo; its window: $shot"
win=$(xdotool search --name '^Orbelin by Thandry$' | head -n 1)
[ -n "$win" ] && xdotool windowclose "$win" 2>/dev/null || true
wineserver -k >/dev/null 2>&1 || true
wait "$extractor" 2>/dev/null || true
