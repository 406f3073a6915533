#!/usr/bin/env python3
"""Writes a ZIP archive for the unpacking program's tests:
   make-zip.py OUT (stored|deflated) LIST
LIST has one entry a line, NAME<tab>SOURCE: NAME the entry's name byte for byte in UTF-8
(a "/" at its end makes a folder), SOURCE the file that holds its bytes, "-" for none, or
"zeros:N" for N zero bytes."""
import sys
import zipfile

out, method, listing = sys.argv[1:4]
compression = zipfile.ZIP_STORED if method == "stored" else zipfile.ZIP_DEFLATED
with zipfile.ZipFile(out, "w", compression) as archive, open(listing, encoding="utf-8") as lines:
    for line in lines:
        name, source = line.rstrip("\n").split("\t")
        info = zipfile.ZipInfo(name, date_time=(2021, 3, 4, 5, 6, 8))
        info.compress_type = compression
        if source.startswith("zeros:"):
            left = int(source[6:])
            with archive.open(info, "w", force_zip64=left > 0x7FFFFFFF) as entry:
                piece = bytes(1 << 20)
                while left > 0:
                    entry.write(piece[: min(left, len(piece))])
                    left -= len(piece)
        else:
            archive.writestr(info, open(source, "rb").read() if source != "-" else b"")
