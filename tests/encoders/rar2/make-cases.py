#!/usr/bin/env python3
"""Makes the RAR 2.x test archives with rar2enc and checks each with unar.

    make-cases.py ENCODER OUTDIR

Every case is a table row: the files, the encoder's options, and for some the symbols its
stream must use. The archive is unpacked with unar, which must give back the encoder's
input exactly; only then does the case go into OUTDIR/cases.txt, with unar's files as
the reference our reader is compared with. Damaged and cut variants of some cases follow
them, each with the failure the reader must report. cases.txt is written last, so that a
failure leaves no manifest behind.
"""
import math
import os
import random
import shutil
import struct
import subprocess
import sys

DISTANCE_BITS = [0, 0, 0, 0] + [b for b in range(1, 16) for _ in (0, 1)] + [16] * 14
DISTANCE_BASE = []
_next = 0
for _bits in DISTANCE_BITS:
    DISTANCE_BASE.append(_next)
    _next += 1 << _bits
LENGTH_BASE = [0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224]
LENGTH_BITS = [0] * 8 + [b for b in range(1, 6) for _ in range(4)]
SHORT_BASE = [0, 4, 8, 16, 32, 64, 128, 192]
SHORT_BITS = [2, 2, 3, 4, 5, 6, 6, 6]


def adjust2(d):
    return (d >= 0x2000) + (d >= 0x40000)


def adjust3(d):
    return (d >= 0x101) + (d >= 0x2000) + (d >= 0x40000)


class Data:
    """Random bytes with copies placed where the stream must code them."""

    def __init__(self, seed):
        self.r = random.Random(seed)
        self.out = bytearray()
        self.noise_spans = []

    def noise(self, n):
        self.noise_spans.append((len(self.out), len(self.out) + n))
        self.out += bytes(self.r.randrange(256) for _ in range(n))

    def fresh_source(self, distance, length):
        """Whether a copy from `distance` back reads noise only: a copy of a copy would
        also match closer by, and the encoder would take that."""
        start = len(self.out) - distance
        end = start + min(distance, length)
        return any(a <= start and end <= b for a, b in self.noise_spans)

    def copy(self, distance, length):
        # Noise once copied is no longer unique.
        start = len(self.out) - distance
        end = start + min(distance, length)
        spans = []
        for a, b in self.noise_spans:
            spans += [(a, min(b, start)), (max(a, end), b)] if a < end and start < b else [(a, b)]
        self.noise_spans = [(a, b) for a, b in spans if a < b]
        for _ in range(length):
            self.out.append(self.out[-distance])
        # A byte that cannot continue the copy ends it.
        self.out.append((self.out[-distance] + 1 + self.r.randrange(255)) & 0xFF)

    def reach(self, distance):
        if len(self.out) < distance + 16:
            self.noise(distance + 16 - len(self.out))


def every_symbol_data():
    """Long matches of every length slot and distance slot (with both length adjustments),
    the four old distances with every length slot and adjustment, repeats of the last
    match, and short matches of every slot, between literals."""
    d = Data(22)
    d.noise(600)
    for slot in range(48):
        # Slot 0 (distance 1) with length 3 would lose to a two-byte match and a literal.
        length_slot = slot % 28 if slot else 4
        d.noise(4)
        while True:
            distance = DISTANCE_BASE[slot] + 1 + d.r.randrange(1 << DISTANCE_BITS[slot])
            length = LENGTH_BASE[length_slot] + 3 + adjust2(distance) + d.r.randrange(1 << LENGTH_BITS[length_slot])
            d.reach(distance)
            if d.fresh_source(distance, length):
                break
            d.noise(1000)
        d.copy(distance, length)
    # Old distances: four distances in the history, then each again by its place.
    for round_ in range(28):
        distances = [d.r.choice([40, 200]), d.r.choice([300, 5000]), d.r.choice([9000, 100000]),
                     d.r.choice([300000, 700000])]
        d.reach(max(distances))
        for distance in distances:
            d.noise(3)
            d.copy(distance, 20)
        for index in range(4):
            distance = distances[3 - index]  # the oldest first, so each index is taken
            length_slot = (round_ + index) % 28
            length = LENGTH_BASE[length_slot] + 2 + adjust3(distance) + d.r.randrange(1 << LENGTH_BITS[length_slot])
            d.noise(3)
            d.copy(distance, max(length, 3 + adjust3(distance)))
    # The same match twice: the second is "repeat the last match".
    for _ in range(20):
        distance, length = d.r.randrange(10, 5000), d.r.randrange(4, 60)
        d.noise(5)
        d.copy(distance, length)
        d.noise(2)
        d.copy(distance, length)
    # Two-byte matches at every short distance slot.
    for slot in range(8):
        for _ in range(6):
            distance = SHORT_BASE[slot] + 1 + d.r.randrange(1 << SHORT_BITS[slot])
            d.noise(distance + 3)
            d.out += d.out[-distance:-distance + 2]
            d.out.append((d.out[-distance] ^ 0x55) & 0xFF)
            d.noise(2)
    d.noise(100)
    d.out += b"abcabcabcabc" * 40
    return bytes(d.out)


def text_data(seed, size):
    r = random.Random(seed)
    words = ["the", "disc", "install", "archive", "folder", "game", "setup", "readme", "file", "data",
             "volume", "window", "menu", "music", "level", "config", "player", "sound", "video", "DOS"]
    out = []
    n = 0
    while n < size:
        line = " ".join(r.choice(words) for _ in range(r.randrange(3, 14))) + ".\r\n"
        out.append(line)
        n += len(line)
    return "".join(out).encode()[:size]


def audio_data(seed, size, channels, sixteen_bits=False):
    """Interleaved samples: a tone per channel with a little noise."""
    r = random.Random(seed)
    out = bytearray()
    i = 0
    while len(out) < size:
        for c in range(channels):
            value = math.sin(i * (0.013 + 0.007 * c)) * (90 + 20 * c) + math.sin(i * 0.0017) * 20 + r.uniform(-3, 3)
            if sixteen_bits:
                out += struct.pack("<h", int(value * 100))
            else:
                out.append(int(128 + value) & 0xFF)
        i += 1
    return bytes(out[:size])


def binary_data(seed, size):
    r = random.Random(seed)
    out = bytearray()
    while len(out) < size:
        kind = r.randrange(4)
        if kind == 0:
            out += struct.pack("<I", r.randrange(1 << 32)) * r.randrange(1, 8)
        elif kind == 1:
            out += bytes(r.randrange(16) for _ in range(r.randrange(4, 64)))
        elif kind == 2 and len(out) > 1000:
            start = r.randrange(len(out) - 500)
            out += out[start:start + r.randrange(8, 400)]
        else:
            out += bytes(r.randrange(256) for _ in range(r.randrange(1, 32)))
    return bytes(out[:size])


FOLDER = None  # a folder entry instead of a file's bytes

LZ_SYMBOLS = (["main-%d" % s for s in list(range(256, 269)) + list(range(270, 298))] +
              ["distance-%d" % s for s in range(48)] + ["lencode-%d" % s for s in range(28)] +
              ["long-adjust-%d" % a for a in range(3)] + ["olddist-adjust-%d" % a for a in range(4)] +
              ["literal", "pre-16", "pre-17", "pre-18", "keep-blocks"])
AUDIO_SYMBOLS = ["audio-channels-%d" % c for c in (1, 2, 3, 4)] + ["audio-blocks", "lz-blocks", "keep-blocks"]

# Variants: (suffix, mutation, failure). Mutations name a place by volume, block and part.
CASES = [
    dict(name="every-symbol", options=["--mode", "lz", "--block-ops", "4000", "--seed", "1"],
         files=[("matches.bin", every_symbol_data())], symbols=LZ_SYMBOLS,
         variants=[("flipped-data", ("flip-data", 0, 0, 0.5), "Damaged"),
                   ("cut-data", ("cut-data", 0, 0, 0.5), "EndsEarly")]),
    dict(name="audio-channels", options=["--mode", "mixed", "--block-ops", "3000", "--seed", "4"],
         files=[("wave1.raw", audio_data(1, 60000, 1)), ("wave2.raw", audio_data(2, 60000, 2, True)),
                ("wave3.raw", audio_data(3, 60000, 3)), ("wave4.raw", audio_data(4, 80000, 4))],
         symbols=AUDIO_SYMBOLS),
    dict(name="audio-4", options=["--mode", "audio:4", "--block-ops", "20000"],
         files=[("four.raw", audio_data(5, 100000, 4, True))]),
    dict(name="solid-mixed", options=["--solid", "--mode", "mixed", "--block-ops", "2500", "--seed", "9"],
         files=[("docs/readme.txt", text_data(1, 30000)), ("docs/more.txt", text_data(1, 20000)),
                ("bin/tool.exe", binary_data(2, 50000)), ("sound.raw", audio_data(6, 40000, 2)),
                ("docs/readme-copy.txt", text_data(1, 30000)), ("last.bin", binary_data(3, 7))],
         variants=[("flipped-header", ("flip-header", 0, 2), "Damaged"),
                   ("cut-header", ("cut-header", 0, 3), "EndsEarly")]),
    dict(name="volumes-old", options=["--volume-size", "6000", "--seed", "3", "--block-ops", "5000"],
         files=[("one.txt", text_data(4, 60000)), ("two.bin", binary_data(5, 70000)), ("three.txt", text_data(6, 500))],
         variants=[("missing-volume", ("drop-volume", 2), "MissingVolume"),
                   ("flipped-part", ("flip-data", 1, 0, 0.5), "Damaged")]),
    dict(name="volumes-new-solid", options=["--volume-size", "7000", "--new-numbering", "--end-block", "--solid",
                                            "--mode", "mixed", "--block-ops", "3000", "--seed", "5"],
         files=[("a.txt", text_data(7, 40000)), ("b.bin", binary_data(8, 40000)), ("c.raw", audio_data(9, 30000, 2)),
                ("d.txt", text_data(10, 30000))]),
    dict(name="stored", options=["--store", "--host", "3"],
         files=[("data", FOLDER), ("data/empty", FOLDER), ("data/a.txt", text_data(11, 5000)),
                ("data/zero.bin", b""), ("b.bin", binary_data(12, 3000))],
         variants=[("flipped-stored", ("flip-data", 0, 0, 0.5), "Damaged")]),
    dict(name="comments", options=["--archive-comment", "An archive comment\r\nof two lines",
                                   "--file-comment", "a file comment", "--ext-time", "--mode", "lz"],
         files=[("FILE1.TXT", text_data(13, 4000)), ("FILE2.TXT", text_data(14, 100))],
         variants=[("flipped-main", ("flip-main",), "Damaged")]),
    dict(name="unicode-names", options=["--names", "unicode"],
         files=[("日本語のファイル.txt", text_data(15, 300)), ("Café crème/naïve.txt", text_data(16, 200)),
                ("Ελληνικά και English.txt", text_data(17, 100)), ("emoji 🎵 music.txt", b"la la"),
                ("plain.txt", b"plain")]),
    dict(name="utf8-names", options=["--names", "utf8"],
         files=[("Größe/Übung.txt", text_data(18, 300)), ("中文.txt", text_data(19, 200))]),
    dict(name="unix-utf8-names", options=["--host", "3"],
         files=[("Déjà vu.txt", text_data(20, 300)), ("ascii.txt", b"ascii")]),
    dict(name="version26-large", options=["--version", "26", "--large", "--mode", "mixed", "--block-ops", "2000"],
         files=[("big.txt", text_data(21, 50000)), ("tone.raw", audio_data(10, 20000, 1))]),
]

# Not for unar: the entries are marked password-protected but hold plain data.
ENCRYPTED_CASE = dict(name="encrypted", options=["--encrypted"],
                      files=[("secret.txt", text_data(22, 1000)), ("dir", FOLDER)])


def parse_blocks(data):
    """(type, offset, header size, data offset, data size, flags) of each block after the marker."""
    blocks = []
    at = 7
    while at + 7 <= len(data):
        _, kind, flags, size = struct.unpack_from("<HBHH", data, at)
        add = 0
        if kind in (0x74, 0x7A):
            add = struct.unpack_from("<I", data, at + 7)[0]
            if flags & 0x0100:
                add |= struct.unpack_from("<I", data, at + 36)[0] << 32
        elif flags & 0x8000:
            add = struct.unpack_from("<I", data, at + 7)[0]
        blocks.append((kind, at, size, at + size, add, flags))
        at += size + add
    return blocks


def file_blocks(data):
    return [b for b in parse_blocks(data) if b[0] == 0x74]


def mutate(volumes, mutation):
    """The volumes (a list of bytes, None for a dropped one) after the mutation."""
    volumes = [bytearray(v) for v in volumes]
    kind = mutation[0]
    if kind == "flip-data":
        _, volume, index, where = mutation
        block = [b for b in file_blocks(volumes[volume]) if b[4] > 8][index]
        volumes[volume][block[3] + int(block[4] * where)] ^= 0x10
    elif kind == "cut-data":
        _, volume, index, where = mutation
        block = [b for b in file_blocks(volumes[volume]) if b[4] > 8][index]
        volumes[volume] = volumes[volume][:block[3] + int(block[4] * where)]
    elif kind == "flip-header":
        _, volume, index = mutation
        block = file_blocks(volumes[volume])[index]
        volumes[volume][block[1] + 32] ^= 0x01  # in the name
    elif kind == "cut-header":
        _, volume, index = mutation
        block = file_blocks(volumes[volume])[index]
        volumes[volume] = volumes[volume][:block[1] + 20]
    elif kind == "flip-main":
        volumes[0][7 + 9] ^= 0x01
    elif kind == "drop-volume":
        volumes[mutation[1]] = None
    return volumes


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, **kwargs)
    if result.returncode != 0:
        sys.exit("make-cases: %s failed:\n%s%s" % (" ".join(command), result.stdout.decode(errors="replace"),
                                                    result.stderr.decode(errors="replace")))
    return result.stdout.decode()


def tree(root):
    files, folders = {}, set()
    for folder, subfolders, names in os.walk(root):
        for name in subfolders:
            folders.add(os.path.relpath(os.path.join(folder, name), root))
        for name in names:
            files[os.path.relpath(os.path.join(folder, name), root)] = os.path.join(folder, name)
    return files, folders


# unar fails on the file after an empty file or a folder inside a solid archive ("Attempted
# to read more data than was available"), whatever their flags: the solid cases have none.
def make_case(encoder, out, case, manifest, check_with_unar=True):
    name = case["name"]
    inputs = os.path.join(out, "inputs", name)
    archive_dir = os.path.join(out, name)
    os.makedirs(inputs)
    os.makedirs(archive_dir)
    arguments = []
    for index, (entry, data) in enumerate(case["files"]):
        source = os.path.join(inputs, "%d" % index)
        if data is FOLDER:
            os.makedirs(source)
        else:
            with open(source, "wb") as f:
                f.write(data)
        arguments.append("%s=%s" % (source, entry))
    stats = os.path.join(out, "inputs", name + ".stats")
    volumes = run([encoder, "--stats", stats] + case["options"] + [os.path.join(archive_dir, name + ".rar")] + arguments)
    volume_paths = volumes.split()
    if "symbols" in case:
        counts = dict(line.split() for line in open(stats))
        missing = [s for s in case["symbols"] if s not in counts]
        if missing:
            sys.exit("make-cases: %s does not use %s" % (name, " ".join(missing)))

    expected = {entry: data for entry, data in case["files"] if data is not FOLDER}
    folders = {entry for entry, data in case["files"] if data is FOLDER}
    references = {}
    if check_with_unar:
        unpacked = os.path.join(out, "unar", name)
        os.makedirs(unpacked)
        run(["unar", "-q", "-D", "-o", unpacked, volume_paths[0]])
        files, unar_folders = tree(unpacked)
        if set(files) != set(expected):
            sys.exit("make-cases: unar gives %s for %s, not %s" % (sorted(files), name, sorted(expected)))
        # unar's files, under names that a program on Windows opens in any code page.
        references_dir = os.path.join(out, "references", name)
        os.makedirs(references_dir)
        for index, (entry, path) in enumerate(sorted(files.items())):
            with open(path, "rb") as f:
                if f.read() != expected[entry]:
                    sys.exit("make-cases: unar's %s of %s differs from the encoder's input" % (entry, name))
            reference = os.path.join(references_dir, "%d" % index)
            shutil.copyfile(path, reference)
            references[entry] = os.path.relpath(reference, out)
        if not folders <= unar_folders:
            sys.exit("make-cases: unar made no folders %s for %s" % (sorted(folders - unar_folders), name))

    def write_case(case_name, first_volume, failure):
        manifest.append("case %s" % case_name)
        manifest.append("archive %s" % os.path.relpath(first_volume, out))
        if failure:
            manifest.append("error %s" % failure)
        for entry in expected:
            if "--encrypted" in case["options"]:
                manifest.append("encrypted %s" % entry)
            else:
                manifest.append("file %s\t%s" % (entry, references[entry]))
        for entry in sorted(folders):
            manifest.append("folder %s" % entry)
        manifest.append("end")

    write_case(name, volume_paths[0], None)
    originals = []
    for path in volume_paths:
        with open(path, "rb") as f:
            originals.append(f.read())
    for suffix, mutation, failure in case.get("variants", []):
        variant_dir = os.path.join(out, name + "-" + suffix)
        os.makedirs(variant_dir)
        for path, data in zip(volume_paths, mutate(originals, mutation)):
            if data is not None:
                with open(os.path.join(variant_dir, os.path.basename(path)), "wb") as f:
                    f.write(data)
        write_case(name + "-" + suffix, os.path.join(variant_dir, os.path.basename(volume_paths[0])), failure)


def main():
    encoder, out = sys.argv[1], sys.argv[2]
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    manifest = []
    for case in CASES:
        make_case(encoder, out, case, manifest)
    make_case(encoder, out, ENCRYPTED_CASE, manifest, check_with_unar=False)
    not_rar = os.path.join(out, "not-rar.rar")
    with open(not_rar, "wb") as f:
        f.write(b"Rar!\x1a\x07\x01\x00" + bytes(64))  # RAR 5's marker
    manifest += ["case not-rar", "archive not-rar.rar", "error NotAnArchive", "end"]
    with open(os.path.join(out, "cases.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(manifest) + "\n")


if __name__ == "__main__":
    main()
