#!/usr/bin/env bash
# Unpacking benchmark: the unpacking program (unrar32.exe) under Wine, its progress window
# shown, against bsdtar (Debian's libarchive-tools) natively, on the same archives of about
# 300 MB (3 big files, half random and half text, and some 15,000 small text files):
#   - a ZIP (deflate) written by bsdtar,
#   - a RAR 4 written by bench/make-rar4-stored.py, stored without compression: no tool here
#     writes compressed RAR.
# Each time is the median of RUNS runs less the same program's median on an empty archive
# (Wine's start-up alone is longer than bsdtar needs for 50 MB). Goal: within 1.5 x.
#
#   bench/unpack.sh [CROSS_BUILD_DIR]     (default build/win; RUNS=n sets the runs, 3;
#                                          MB=n the archives' size, 300)
# Needs about 4 times MB of free space in the temporary folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/win}" && pwd)
runs=${RUNS:-3}
mb=${MB:-300}

unpacker="$build/bin/unrar32.exe"
timer="$build/bin/startup_launcher.exe"
for needed in "$unpacker" "$timer"; do
  [ -f "$needed" ] || { echo "missing $needed: build the cross tree first (scripts/build.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
own_session=""
cleanup() {
  [ -n "$own_session" ] && stop_wine_session
  rm -rf "$work"
}
trap cleanup EXIT

echo "making the archives ($mb MB) in $work ..."
python3 "$root/bench/make-bench-tree.py" "$work/tree" "$mb"
mkdir "$work/empty-tree"
bsdtar --format zip -cf "$work/bench.zip" -C "$work/tree" .
python3 "$root/bench/make-rar4-stored.py" "$work/bench.rar" "$work/tree"
bsdtar --format zip -cf "$work/empty.zip" -C "$work/empty-tree" .
python3 "$root/bench/make-rar4-stored.py" "$work/empty.rar" "$work/empty-tree"
rm -rf "$work/tree"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# bsdtar natively: milliseconds, median of the runs.
bsdtar_ms() {
  local archive=$1 run start end
  for run in $(seq 1 "$runs"); do
    rm -rf "$work/out" && mkdir "$work/out"
    start=$(date +%s%N)
    bsdtar -xf "$archive" -C "$work/out"
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
  done | median
}

if [ -n "${WINEPREFIX:-}" ] && [ -n "${DISPLAY:-}" ]; then
  export WINEDEBUG=-all LANG=C.UTF-8
else
  source "$root/scripts/wine-session.sh"
  own_session=1
  start_wine_session
fi
wine_log="$work/wine.log"

# The unpacking program under Wine: milliseconds to its closing box, median of the runs.
unpacker_ms() {
  local archive=$1 run
  for run in $(seq 1 "$runs"); do
    rm -rf "$work/out"
    wine "$timer" --until-box 1 "$(winepath -w "$unpacker" 2>>"$wine_log") -y x \"$(winepath -w "$archive" 2>>"$wine_log")\"  \"$(winepath -w "$work/out" 2>>"$wine_log")\"" \
      2>>"$wine_log" </dev/null | cut -f2
  done | median
}

report() { # name archive empty
  local b be u ue
  b=$(bsdtar_ms "$2"); be=$(bsdtar_ms "$3")
  u=$(unpacker_ms "$2"); ue=$(unpacker_ms "$3")
  awk -v n="$1" -v b="$b" -v be="$be" -v u="$u" -v ue="$ue" 'BEGIN {
    printf "%-4s bsdtar %6d ms - %4d ms empty = %6d ms   unrar32.exe %6d ms - %4d ms empty = %6d ms   ratio %.2f\n",
           n, b, be, b - be, u, ue, u - ue, (u - ue) / (b - be) }'
}
echo "median of $runs runs, $(du -m "$work/bench.zip" | cut -f1) MB ZIP, $(du -m "$work/bench.rar" | cut -f1) MB RAR:"
report ZIP "$work/bench.zip" "$work/empty.zip"
report RAR "$work/bench.rar" "$work/empty.rar"
