#!/usr/bin/env bash
# Makes the example's archives, which the repository does not hold, into a folder:
#   GAME.RAR    a RAR 4 archive of libarchive's test data (no tool here writes RAR)
#   TOOLS.ZIP   the example's read-me and tab icon, zipped by bsdtar
#   EXTRAS.ACE  the header of an ACE archive, which the unpacking program names as one it
#               cannot unpack
# usage: make-demo-archives.sh OUT_DIR EXAMPLE_DIR GAME_RAR
set -euo pipefail
out=$1 example=$2 game_rar=$3
mkdir -p "$out"
cp "$game_rar" "$out/GAME.RAR.part"
(cd "$example" && bsdtar --format zip -cf "$out/TOOLS.ZIP.part" README.TXT disk.ico)
# CRC, size, type, flags, the signature, versions: an ACE archive's main header begins so.
printf '\x5e\x8a\x31\x00\x00\x00\x90**ACE**\x14\x14\x02\x00' > "$out/EXTRAS.ACE.part"
for name in GAME.RAR TOOLS.ZIP EXTRAS.ACE; do mv "$out/$name.part" "$out/$name"; done
