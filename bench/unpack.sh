#!/usr/bin/env bash
# Unpacking benchmark: the unpacking program (unrar32.exe) against bsdtar.exe, built here from
# the same libarchive source with the same libraries, both under the same Wine, on
#   - many small files: COUNT small text files (15,000, about 195 MB),
#   - one big file of MB (300) megabytes, half random and half text,
# each as a ZIP (deflate, by bsdtar), a RAR 4 stored without compression
# (bench/make-rar4-stored.py), a solid RAR 4 (bench/make-rar4-solid.cpp: no tool here writes
# RAR) and an LZMA 7z (7zz). Each time is the median of RUNS runs less the same program's
# median on an empty archive of the format (Wine's start-up); the ratio is unrar32.exe's
# over bsdtar.exe's. Goal: within 1.2 x on the small files, within 1.1 x on the big one.
#
#   bench/unpack.sh [CROSS_BUILD_DIR]     (default build/win; RUNS=n sets the runs, 3;
#                                          COUNT=n the small files, 15000; MB=n the big one, 300)
# Needs about 3 GB of free space in the temporary folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/win}" && pwd)
runs=${RUNS:-3}
count=${COUNT:-15000}
mb=${MB:-300}

unpacker="$build/bin/unrar32.exe"
timer="$build/bin/startup_launcher.exe"
for needed in "$unpacker" "$timer"; do
  [ -f "$needed" ] || { echo "missing $needed: build the cross tree first (scripts/build.sh)" >&2; exit 1; }
done
echo "building bsdtar.exe from libarchive's source ..."
cmake --build "$build" --target bsdtar_cross >/dev/null
bsdtar_exe=$(find "$build"/third-party/bsdtar-*/bin -name bsdtar.exe | head -n 1)
[ -f "$bsdtar_exe" ] || { echo "bsdtar.exe was not built" >&2; exit 1; }

work=$(mktemp -d)
own_session=""
cleanup() {
  [ -n "$own_session" ] && stop_wine_session
  rm -rf "$work"
}
trap cleanup EXIT

g++ -std=c++17 -O2 -o "$work/make-rar4-solid" "$root/bench/make-rar4-solid.cpp" -lz

# archives NAME TREE: NAME.zip, NAME.rar (stored), NAME-solid.rar, NAME.7z of the tree's files.
archives() {
  local name=$1 tree=$2
  bsdtar --format zip -cf "$work/$name.zip" -C "$tree" .
  python3 "$root/bench/make-rar4-stored.py" "$work/$name.rar" "$tree"
  "$work/make-rar4-solid" "$work/$name-solid.rar" "$tree"
  (cd "$tree" && 7zz a -t7z -m0=LZMA -mx=1 -bso0 -bsp0 "$work/$name.7z" .)
}
echo "making the archives ($count small files, one file of $mb MB) in $work ..."
python3 "$root/bench/make-bench-tree.py" "$work/small-tree" --small "$count"
python3 "$root/bench/make-bench-tree.py" "$work/big-tree" --big "$mb"
mkdir -p "$work/empty-tree/folder"
archives small "$work/small-tree"
archives big "$work/big-tree"
archives empty "$work/empty-tree"
small_mb=$(du -sm "$work/small-tree" | cut -f1)
rm -rf "$work/small-tree" "$work/big-tree"

if [ -n "${WINEPREFIX:-}" ] && [ -n "${DISPLAY:-}" ]; then
  export WINEDEBUG=-all LANG=C.UTF-8
else
  source "$root/scripts/wine-session.sh"
  own_session=1
  start_wine_session
fi
wine_log="$work/wine.log"
win() { winepath -w "$1" 2>>"$wine_log"; }

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Milliseconds of the program on the archive under Wine, median of the runs, each into an
# empty folder: unrar32.exe to its closing box, bsdtar.exe to its end.
unpacker_ms() {
  local archive=$1 run
  for run in $(seq 1 "$runs"); do
    rm -rf "$work/out"
    wine "$timer" --until-box 1 "$(win "$unpacker") -y x \"$(win "$archive")\"  \"$(win "$work/out")\"" \
      2>>"$wine_log" </dev/null | cut -f2
  done | median
}
bsdtar_ms() {
  local archive=$1 run
  for run in $(seq 1 "$runs"); do
    rm -rf "$work/out" && mkdir "$work/out"
    wine "$timer" --until-exit 1 "$(win "$bsdtar_exe") -xf \"$(win "$archive")\" -C \"$(win "$work/out")\"" \
      2>>"$wine_log" </dev/null | cut -f2
  done | median
}

report() { # label archive empty
  local b be u ue
  b=$(bsdtar_ms "$2"); be=$(bsdtar_ms "$3")
  u=$(unpacker_ms "$2"); ue=$(unpacker_ms "$3")
  awk -v n="$1" -v b="$b" -v be="$be" -v u="$u" -v ue="$ue" 'BEGIN {
    printf "%-17s bsdtar.exe %7.0f ms - %4.0f ms empty = %7.0f ms   unrar32.exe %7.0f ms - %4.0f ms empty = %7.0f ms   ratio %.2f\n",
           n, b, be, b - be, u, ue, u - ue, (u - ue) / (b - be) }'
}
echo "median of $runs runs under Wine; $count small files ($small_mb MB), one file of $mb MB:"
for kind in small big; do
  report "$kind ZIP" "$work/$kind.zip" "$work/empty.zip"
  report "$kind RAR stored" "$work/$kind.rar" "$work/empty.rar"
  report "$kind RAR solid" "$work/$kind-solid.rar" "$work/empty-solid.rar"
  report "$kind 7z LZMA" "$work/$kind.7z" "$work/empty.7z"
done
