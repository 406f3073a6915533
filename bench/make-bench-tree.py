#!/usr/bin/env python3
"""Writes the unpacking benchmark's files into a folder, about 300 MB: a few big files
(half of each random, half text) and many small text files in folders.
   make-bench-tree.py FOLDER [MB [THIRD]]
THIRD: the size in bytes of the third small file (a test needs one of exactly 4 MB)."""
import os
import random
import sys

folder = sys.argv[1]
total = int(sys.argv[2]) if len(sys.argv) > 2 else 300
third = int(sys.argv[3]) if len(sys.argv) > 3 else None
rng = random.Random(15)
words = [bytes(rng.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9))) for _ in range(4000)]


def text(size):
    out = bytearray()
    while len(out) < size:
        out += b" ".join(rng.choice(words) for _ in range(12)) + b"\r\n"
    return bytes(out[:size])


big = 3
big_mb = total * 7 // 10 // big
os.makedirs(os.path.join(folder, "big"), exist_ok=True)
for n in range(big):
    with open(os.path.join(folder, "big", f"data{n}.bin"), "wb") as out:
        for _ in range(big_mb):
            out.write(rng.randbytes(512 * 1024))
            out.write(text(512 * 1024))
small_total = total * 1024 * 1024 - big * big_mb * 1024 * 1024
count = 0
while small_total > 0:
    sub = os.path.join(folder, "small", f"dir{count // 200:03d}")
    os.makedirs(sub, exist_ok=True)
    size = min(small_total, rng.randint(1, 40) * 1024) if count != 2 or third is None else third
    with open(os.path.join(sub, f"file{count:05d}.txt"), "wb") as out:
        out.write(text(size))
    small_total -= size
    count += 1
