#!/bin/bash
# Writes the seeds of the rar2 fuzz target (fuzz/rar2-corpus): small archives of the test
# encoder, one per part of the format, volume sets joined by "|VOLUME|", and the samples.
#   tests/encoders/rar2/make-fuzz-corpus.sh ENCODER
set -euo pipefail
encoder=$1
root=$(cd "$(dirname "$0")/../../.." && pwd)
corpus=$root/fuzz/rar2-corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import math, random, sys
r = random.Random(1)
work = sys.argv[1]
words = [b"disc", b"game", b"setup", b"data ", b"readme ", b"\r\n"]
open(work + "/text", "wb").write(b"".join(r.choice(words) for _ in range(700)))
open(work + "/noise", "wb").write(bytes(r.randrange(256) for _ in range(300)))
open(work + "/wave", "wb").write(bytes(int(128 + 90 * math.sin(i / 9) + r.uniform(-2, 2)) & 255 for i in range(1500)))
PY
mkdir -p "$work/dir"
make() {
    local name=$1
    shift
    "$encoder" "$@" "$work/$name.rar" "$work/text=docs/text.txt" "$work/noise=noise.bin" "$work/wave=wave.raw" >"$work/$name.list"
    local first=1
    : >"$corpus/$name"
    while read -r volume; do
        [ $first = 1 ] || printf '|VOLUME|' >>"$corpus/$name"
        cat "$volume" >>"$corpus/$name"
        first=0
    done <"$work/$name.list"
}
rm -rf "$corpus"
mkdir -p "$corpus"
make lz --mode lz --block-ops 300
make mixed --mode mixed --block-ops 400 --seed 2
make audio-3 --mode audio:3
make solid --solid --mode mixed --block-ops 500 --seed 3
make volumes-old --volume-size 900 --block-ops 400
make volumes-new --volume-size 1100 --new-numbering --end-block --solid
make stored-comments --store --archive-comment "comment" --file-comment "file comment" --ext-time
make unicode --names unicode --version 26 --large
"$encoder" "$work/folders.rar" "$work/dir=folder" "$work/noise=folder/noise.bin" >/dev/null
cp "$work/folders.rar" "$corpus/folders"
cp "$root"/unpack/rar2/tests/samples/*.rar "$corpus/"
