#!/usr/bin/env python3
"""Decodes uuencoded archives of libarchive's test data into a folder:
   decode-uu.py SOURCE_TEST_DIR OUT_DIR NAME...   (NAME without its .uu)"""
import binascii
import os
import sys


def decode(source, target):
    data = bytearray()
    started = False
    with open(source) as lines:
        for line in lines:
            if line.startswith("begin "):
                started = True
            elif line.strip() == "end":
                break
            elif started and line.strip():
                # Some encoders pad lines less than a2b_uu expects: take the bytes the length
                # character announces.
                count = (ord(line[0]) - 32) & 63
                data += binascii.a2b_uu(line[: (count * 4 + 5) // 3 + 1].rstrip("\n") or " ")[:count]
    if not started:
        sys.exit(f"{source}: no uuencoded data")
    temporary = target + ".part"
    with open(temporary, "wb") as out:
        out.write(data)
    os.replace(temporary, target)


source_dir, out_dir, names = sys.argv[1], sys.argv[2], sys.argv[3:]
os.makedirs(out_dir, exist_ok=True)
for name in names:
    decode(os.path.join(source_dir, name + ".uu"), os.path.join(out_dir, name))
