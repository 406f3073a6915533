#!/usr/bin/env python3
"""Writes a RAR 4 archive of a folder's files, stored without compression (no tool here
writes RAR; the unpacking benchmark needs a large one):
   make-rar4-stored.py OUT FOLDER"""
import os
import struct
import sys
import zlib


def header(kind, flags, body):
    rest = struct.pack("<BHH", kind, flags, 7 + len(body)) + body
    return struct.pack("<H", zlib.crc32(rest) & 0xFFFF) + rest


def dos_time(seconds):
    t = __import__("time").localtime(seconds)
    return ((t.tm_year - 1980) << 25 | t.tm_mon << 21 | t.tm_mday << 16 |
            t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec // 2)


out, folder = sys.argv[1], sys.argv[2]
with open(out + ".part", "wb") as archive:
    archive.write(b"Rar!\x1a\x07\x00")
    archive.write(header(0x73, 0, struct.pack("<HI", 0, 0)))
    for base, folders, files in os.walk(folder):
        folders.sort()
        for name in sorted(files):
            path = os.path.join(base, name)
            data = open(path, "rb").read()
            stored = os.path.relpath(path, folder).replace("/", "\\").encode()
            size = len(data)
            body = struct.pack("<IIBIIBBHI", size & 0xFFFFFFFF, size & 0xFFFFFFFF, 2, zlib.crc32(data),
                               dos_time(os.path.getmtime(path)), 20, 0x30, len(stored), 0x20)
            flags = 0x8000
            if size > 0xFFFFFFFF:
                flags |= 0x100
                body += struct.pack("<II", size >> 32, size >> 32)
            archive.write(header(0x74, flags, body + stored))
            archive.write(data)
    archive.write(header(0x7B, 0x4000, b""))
os.replace(out + ".part", out)
