#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor on the bundled example project,
# examples/demo.obq, laid out in build/demo:
#   editor/   the editor with extract.exe beside it (so Test and Export work), autorun.ico,
#             and the unpacking programs unrar32.exe, unace.exe and pkunzip.exe
#   cd/       a copy of examples/demo with the archives the build made of it
#             (build/win/demo-archives), the files the project names; it is drive D: of the
#             Wine prefix build/wineprefix-demo, and the CD root to export into (D:\)
#   demo.obq  the project, yours to change and save
# With a display (DISPLAY set) the editor stays until you close it; without one the script
# starts its own Xvfb, saves a screenshot and prints where it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"

bin="$root/build/win/bin"
demo="$root/build/demo"
rm -rf "$demo"
mkdir -p "$demo/editor"
cp -r "$root/examples/demo" "$demo/cd"
rm "$demo/cd/extract.dat" # the export writes the CD's own into D:\autorun
cp "$root/build/win/demo-archives/"* "$demo/cd/"
cp "$bin/editor.exe" "$bin/extract.exe" "$bin/unrar32.exe" "$bin/unace.exe" "$bin/pkunzip.exe" \
   "$bin/THIRD-PARTY-NOTICES.txt" "$demo/editor/"
cp "$root/extractor/res/extract.ico" "$demo/editor/autorun.ico"
cp "$root/examples/demo.obq" "$demo/demo.obq"

source "$root/scripts/wine-session.sh"
export WINEPREFIX="$root/build/wineprefix-demo" # drive D: is the demo's, apart from the tests'
link_demo_drive() { ln -sfn "$demo/cd" "$WINEPREFIX/dosdevices/d:"; }
cd "$demo/editor"

if [ -n "${DISPLAY:-}" ] && [ -z "${ORBELIN_HEADLESS:-}" ]; then
  prepare_wine_prefix
  link_demo_drive
  wine editor.exe "$(winepath -w "$demo/demo.obq")"
  exit 0
fi

trap stop_wine_session EXIT
start_wine_session
link_demo_drive
wine editor.exe "$(winepath -w "$demo/demo.obq")" &
editor=$!
for _ in $(seq 1 100); do
  xdotool search --name '^Orbelin Editor by Thandry$' >/dev/null 2>&1 && break
  sleep 0.2
done
sleep 1
shot="$root/build/editor-window.png"
import -window root "$shot"
echo "The editor runs on $demo/demo.obq; its window: $shot"
wineserver -k >/dev/null 2>&1 || true
wait "$editor" 2>/dev/null || true
