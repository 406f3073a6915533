#!/usr/bin/env python3
"""Writes the unpacking benchmark's files into a folder, about 300 MB: a few big files
(half of each random, half text) and many small text files in folders.
   make-bench-tree.py FOLDER [MB [THIRD]]
   make-bench-tree.py FOLDER --small COUNT    COUNT small files only (13 KB on average)
   make-bench-tree.py FOLDER --big MB         one big file only
THIRD: the size in bytes of the third small file (a test needs one of exactly 4 MB)."""
import os
import random
import sys

folder = sys.argv[1]
mode = sys.argv[2] if len(sys.argv) > 2 and sys.argv[2].startswith("--") else None
total = int(sys.argv[2]) if len(sys.argv) > 2 and not mode else 300
third = int(sys.argv[3]) if len(sys.argv) > 3 and not mode else None
rng = random.Random(15)
words = [bytes(rng.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9))) for _ in range(4000)]


def text(size):
    out = bytearray()
    while len(out) < size:
        out += b" ".join(rng.choice(words) for _ in range(12)) + b"\r\n"
    return bytes(out[:size])


def big_file(path, mb):
    with open(path, "wb") as out:
        for _ in range(mb):
            out.write(rng.randbytes(512 * 1024))
            out.write(text(512 * 1024))


def small_file(count, size):
    sub = os.path.join(folder, "small", f"dir{count // 200:03d}")
    os.makedirs(sub, exist_ok=True)
    with open(os.path.join(sub, f"file{count:05d}.txt"), "wb") as out:
        out.write(text(size))


if mode == "--small":
    for count in range(int(sys.argv[3])):
        small_file(count, rng.randint(1, 25) * 1024)
    sys.exit()
os.makedirs(os.path.join(folder, "big"), exist_ok=True)
if mode == "--big":
    big_file(os.path.join(folder, "big", "data.bin"), int(sys.argv[3]))
    sys.exit()
big = 3
big_mb = total * 7 // 10 // big
for n in range(big):
    big_file(os.path.join(folder, "big", f"data{n}.bin"), big_mb)
small_total = total * 1024 * 1024 - big * big_mb * 1024 * 1024
count = 0
while small_total > 0:
    size = min(small_total, rng.randint(1, 40) * 1024) if count != 2 or third is None else third
    small_file(count, size)
    small_total -= size
    count += 1
