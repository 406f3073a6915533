#!/usr/bin/env bash
# Disc image benchmark: `orbelin export --iso` on a CD root of about 600 MB (a few big
# archives and many small files, made here and removed afterwards) against
# `xorriso -as mkisofs -J -r` on the same folder; the best of RUNS runs each, their ratio,
# and the peak disk space each takes beyond the CD root while it runs (libarchive keeps a
# working copy of the files' data in TMPDIR until the image is complete).
# Goal: within 1.5 x xorriso.
#
#   bench/iso.sh [NATIVE_BUILD_DIR]    (default build/native; RUNS=n sets the runs, 3;
#                                       WORK=folder where the CD root goes, default a new one in /tmp)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/native}" && pwd)
runs=${RUNS:-3}
orbelin=$build/bin/orbelin
[ -x "$orbelin" ] || { echo "missing $orbelin: build first (scripts/build.sh)" >&2; exit 1; }
command -v xorriso >/dev/null || { echo "missing xorriso (scripts/setup.sh installs it)" >&2; exit 1; }

work=$(mktemp -d "${WORK:-/tmp}/orbelin-iso-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# The CD root: four archives of 128 MB and 3,000 small files of 1 to 48 KB in 30 folders,
# incompressible, as archives are.
mkdir -p from cd/Data
head -c 4096 /dev/urandom >from/extract.exe
for name in unace.exe pkunzip.exe unrar32.exe autorun.ico; do echo "$name" >"from/$name"; done
for n in 1 2 3 4; do head -c $((128 << 20)) /dev/urandom >"cd/Data/Game$n.rar"; done
python3 - <<'PYTHON'
import os, random
random.seed(18)
for folder in range(30):
    path = f"cd/Extras/Set{folder:02d}"
    os.makedirs(path)
    for n in range(100):
        with open(f"{path}/file{n:03d}.dat", "wb") as f:
            f.write(os.urandom(random.randint(1, 48) * 1024))
PYTHON
echo '{"tabs":[{"TabName":"Game","CompType":"RAR","CompFile":"Data\\Game1.rar"}]}' | "$orbelin" write bench.obq
"$orbelin" export bench.obq "$work/cd" --from "$work/from" >/dev/null # the layout, once
root_mb=$(du -sm cd | cut -f1)

used_kb() { df -k --output=used "$work" | tail -n 1; }
# Runs the command RUNS times; prints the best time in seconds and the peak extra disk
# space in MB, sampled every 20 ms while it runs.
measure() { # output-image command...
  local best="" image=$1
  shift
  local peak=0
  for _ in $(seq 1 "$runs"); do
    rm -f "$image"
    sync
    local before start end
    before=$(used_kb)
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 &
    local pid=$!
    while kill -0 "$pid" 2>/dev/null; do
      local now=$(( $(used_kb) - before ))
      ((now > peak)) && peak=$now
      sleep 0.02
    done
    wait "$pid"
    end=$(date +%s.%N)
    local took
    took=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
    if [ -z "$best" ] || awk -v t="$took" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$took; fi
  done
  echo "$best $((peak / 1024))"
}

read -r orbelin_s orbelin_peak < <(measure "$work/orbelin.iso" \
  "$orbelin" export bench.obq "$work/cd" --from "$work/from" --iso "$work/orbelin.iso")
image_mb=$(( $(stat -c %s orbelin.iso) >> 20 ))
read -r xorriso_s xorriso_peak < <(measure "$work/xorriso.iso" \
  xorriso -as mkisofs -J -r -quiet -o "$work/xorriso.iso" "$work/cd")

printf 'CD root: %d MB in %d files; image %d MB; best of %d runs\n' "$root_mb" "$(find cd -type f | wc -l)" "$image_mb" "$runs"
printf '%-34s %8.2f s   peak extra disk %5d MB\n' "orbelin export --iso" "$orbelin_s" "$orbelin_peak"
printf '%-34s %8.2f s   peak extra disk %5d MB\n' "xorriso -as mkisofs -J -r" "$xorriso_s" "$xorriso_peak"
printf 'ratio: %.2f x (goal: within 1.5 x)\n' "$(awk -v a="$orbelin_s" -v b="$xorriso_s" 'BEGIN { print a / b }')"
