#!/usr/bin/env python3
"""Cuts a RAR 4 archive into a set of volumes, as RAR itself writes them, for tests of
reading solid volume sets (no free program writes RAR):
   split-rar4.py ARCHIVE OUT_FIRST_VOLUME (parts|old) BYTES...
Each volume after the first begins after BYTES more bytes of the files' packed data;
a file whose data a cut falls in is split. Volumes are named NAME.part1.rar,
NAME.part2.rar ... ("parts": OUT_FIRST_VOLUME ends in .part1.rar) or NAME.rar,
NAME.r00 ... ("old")."""
import re
import struct
import sys
import zlib

MAIN, FILE, END = 0x73, 0x74, 0x7B
VOLUME, NEW_NUMBERING, FIRST_VOLUME = 0x0001, 0x0010, 0x0100
SPLIT_BEFORE, SPLIT_AFTER = 0x0001, 0x0002
NEXT_VOLUME = 0x0001


def header(kind, flags, body):
    """A header: its CRC (the low half of CRC-32 over the rest), kind, flags, size."""
    rest = struct.pack("<BHH", kind, flags, 7 + len(body)) + body
    return struct.pack("<H", zlib.crc32(rest) & 0xFFFF) + rest


def read(archive):
    data = open(archive, "rb").read()
    if data[:7] != b"Rar!\x1a\x07\x00":
        sys.exit(f"{archive}: not a RAR 4 archive")
    position, main_flags, files = 7, 0, []
    while position + 7 <= len(data):
        _, kind, flags, size = struct.unpack_from("<HBHH", data, position)
        if kind == MAIN:
            main_flags = flags
            added = 0
        elif kind == FILE:
            packed = struct.unpack_from("<I", data, position + 7)[0]
            files.append((flags, data[position + 7:position + size], data[position + size:position + size + packed]))
            added = packed
        else:
            added = struct.unpack_from("<I", data, position + 7)[0] if flags & 0x8000 else 0
        position += size + added
    return main_flags, files


def volume_names(first, naming, count):
    if naming == "parts":
        match = re.fullmatch(r"(.*\.part)1(\.rar)", first, re.IGNORECASE)
        return [f"{match.group(1)}{n + 1}{match.group(2)}" for n in range(count)]
    stem = first[:-4]
    return [first] + [f"{stem}.r{n:02d}" for n in range(count - 1)]


def main():
    archive, first, naming, cuts = sys.argv[1], sys.argv[2], sys.argv[3], [int(n) for n in sys.argv[4:]]
    main_flags, files = read(archive)
    volumes = [[] for _ in range(len(cuts) + 1)]
    volume, room = 0, cuts[0] if cuts else None
    for flags, body, packed in files:
        parts = []
        while room is not None and len(packed) > room:
            parts.append((volume, packed[:room]))
            packed, volume = packed[room:], volume + 1
            room = cuts[volume] if volume < len(cuts) else None
        parts.append((volume, packed))
        if room is not None:
            room -= len(packed)
        unpacked_crc = body[9:13]
        for n, (where, piece) in enumerate(parts):
            part_flags = flags | (SPLIT_BEFORE if n > 0 else 0) | (SPLIT_AFTER if n < len(parts) - 1 else 0)
            # Every part but the last carries the CRC of its own packed data.
            crc = unpacked_crc if n == len(parts) - 1 else struct.pack("<I", zlib.crc32(piece))
            part_body = struct.pack("<I", len(piece)) + body[4:9] + crc + body[13:]
            volumes[where].append(header(FILE, part_flags, part_body) + piece)
    names = volume_names(first, naming, len(volumes))
    for n, (name, content) in enumerate(zip(names, volumes)):
        flags = main_flags | VOLUME | (NEW_NUMBERING if naming == "parts" else 0) | (FIRST_VOLUME if n == 0 else 0)
        last = n == len(volumes) - 1
        with open(name, "wb") as out:
            out.write(b"Rar!\x1a\x07\x00" + header(MAIN, flags, bytes(6)) + b"".join(content) +
                      header(END, 0x4000 | (0 if last else NEXT_VOLUME), b""))


main()
