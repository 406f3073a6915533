#!/usr/bin/env bash
# Makes the example's archives, which the repository does not hold, into a folder:
#   GAME.RAR    a RAR 4 archive of libarchive's test data (no tool here writes RAR)
#   TOOLS.ZIP   the example's read-me and tab icon, zipped by bsdtar
#   EXTRAS.ACE  the example's read-me as an ACE archive, by our test writer ACE_ENCODE (no
#               free program writes ACE)
# usage: make-demo-archives.sh OUT_DIR EXAMPLE_DIR GAME_RAR ACE_ENCODE
set -euo pipefail
out=$1 example=$2 game_rar=$3 ace_encode=$4
mkdir -p "$out"
cp "$game_rar" "$out/GAME.RAR.part"
(cd "$example" && bsdtar --format zip -cf "$out/TOOLS.ZIP.part" README.TXT disk.ico)
"$ace_encode" "$out/EXTRAS.ACE.part" "$example/README.TXT" >/dev/null
for name in GAME.RAR TOOLS.ZIP EXTRAS.ACE; do mv "$out/$name.part" "$out/$name"; done
