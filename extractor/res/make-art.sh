#!/usr/bin/env bash
# Draws the extractor's artwork with ImageMagick 6 (convert) and the DejaVu fonts:
#   ../../about/res/logo.jpg  the About window's logo (both programs), 250 x 252, true colour:
#                JPEG at quality 95 without chroma subsampling, so the lettering stays
#                sharp (16 KB; as a bitmap, 190 KB)
#   extract.ico  the program icon, and ../../editor/res/editor.ico the editor's: 256, 48, 32 and
#                16 pixels, each a PNG (about 10 KB in all)
#   ../../examples/demo/disk.ico  the example project's tab icon, 32/16 pixels
# The results are committed; run this again only to change them.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A compact disc, drawn at 256 x 256 and scaled per use, with what is drawn over it.
disc() { # $1 = output, then the ImageMagick options that draw over the disc
  local out=$1
  shift
  convert -size 256x256 xc:none \
    -fill '#c8ccd4' -stroke '#50586a' -strokewidth 6 -draw 'circle 128,118 128,14' \
    -fill '#e8ecf4' -stroke none -draw 'path "M 128,118 L 128,22 A 96,96 0 0,1 212,70 Z"' \
    -fill '#9aa6c8' -draw 'path "M 128,118 L 44,166 A 96,96 0 0,1 60,54 Z"' \
    -fill '#ffffff' -stroke '#50586a' -strokewidth 5 -draw 'circle 128,118 128,96' \
    "$@" "$out"
}

# The extractor's disc has an arrow leaving it.
disc "$work/disc.png" -fill '#e05a1c' -stroke '#202020' -strokewidth 5 \
  -draw 'polygon 100,150 156,150 156,196 190,196 128,250 66,196 100,196'
# The editor's disc has a pencil over it: eraser, metal band, body, wooden tip and lead.
disc "$work/editor.png" -stroke '#202020' -strokewidth 5 \
  -fill '#e88a9a' -draw 'polygon 216,32 248,64 232,80 200,48' \
  -fill '#b4b8c0' -draw 'polygon 200,48 232,80 222,90 190,58' \
  -fill '#f2c230' -draw 'polygon 190,58 222,90 154,158 122,126' \
  -fill '#f0d8a8' -draw 'polygon 122,126 154,158 106,174' \
  -fill '#303030' -draw 'polygon 113,153 127,167 106,174'

convert -size 250x252 gradient:'#1b2a5c'-'#2f7f8f' \
  \( "$work/disc.png" -resize 170x170 \) -geometry +40+14 -composite \
  -font DejaVu-Sans-Bold -pointsize 34 -fill '#f4f0e0' -stroke '#10183a' -strokewidth 1 \
  -gravity south -annotate +0+14 'Orbelin' \
  -alpha off -strip -sampling-factor 4:4:4 -quality 95 ../../about/res/logo.jpg

# An icon that Explorer shows sharp at every size, every image stored as PNG (Windows reads
# PNG icon images at every size since Vista; as a bitmap the 48-pixel image alone takes
# 9 KB, read from the CD at every start). PNG in an icon must be 8-bit RGBA; -quality 91
# (zlib level 9, Sub filter) packs it smallest; the 256 one has its colours reduced to 32.
icon() { # $1 = the 256-pixel drawing, $2 = output
  convert "$1" -depth 8 +dither -colors 32 -strip -quality 91 -define png:format=png32 "$work/256.png"
  for size in 48 32 16; do
    convert "$1" -resize ${size}x${size} -strip -quality 91 -define png:format=png32 "$work/$size.png"
  done
  python3 - "$2" "$work"/256.png "$work"/48.png "$work"/32.png "$work"/16.png <<'PACK'
import struct, sys
images = [open(path, "rb").read() for path in sys.argv[2:]]
entries, data = b"", b""
offset = 6 + 16 * len(images)
for size, png in zip((256, 48, 32, 16), images):
    entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(png), offset + len(data))
    data += png
open(sys.argv[1], "wb").write(struct.pack("<HHH", 0, 1, len(images)) + entries + data)
PACK
}
icon "$work/disc.png" extract.ico
mkdir -p ../../editor/res
icon "$work/editor.png" ../../editor/res/editor.ico

# The example's tab icon: a floppy-like box in green.
convert -size 256x256 xc:none \
  -fill '#2e8b57' -stroke '#143d26' -strokewidth 10 -draw 'roundrectangle 24,24 232,232 20,20' \
  -fill '#e8e8e8' -stroke '#143d26' -strokewidth 6 -draw 'rectangle 70,24 186,100' \
  -fill '#143d26' -stroke none -draw 'rectangle 150,36 172,88' \
  -fill '#fafaf0' -stroke '#143d26' -strokewidth 6 -draw 'rectangle 56,140 200,232' \
  "$work/disk.png"
mkdir -p ../../examples/demo
convert \( "$work/disk.png" -resize 32x32 \) \( "$work/disk.png" -resize 16x16 \) ../../examples/demo/disk.ico
