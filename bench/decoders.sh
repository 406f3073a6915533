#!/usr/bin/env bash
# The decoders' speed natively, in MB/s of output: each decoder reads an archive of its own
# format, held in memory, again and again for at least a second (decoder_bench), and the
# fastest run counts. The contents are the same for every decoder of a row:
#   - text, binaries and audio-like samples of about MB each (C headers and Python sources of
#     this machine, Wine's Windows DLLs, synthetic 16-bit stereo), as RAR 2.x archives of our
#     test encoder, as ACE archives of our test writer (4 MB dictionary) and as gzip files,
#     each archiver in the mode it takes for the sample (RAR 2.x: LZ, audio blocks of 4
#     channels for the audio; ACE: LZ77, EXE for the binaries, SOUND for the audio), the audio
#     also in LZ alone;
#   - the contents of libarchive's own RAR 4 (unpack version 29) test archives, the only RAR 4
#     compressed data at hand (no free program writes RAR 4): libarchive reads them as they
#     are, ours and zlib the same contents packed as RAR 2.x, ACE and gzip. They are small (40
#     KB to 1 MB); the two large ones (20 MB and 241 MB) fail libarchive's own CRC check.
# A decoder is one row of the table in bench/decoders/DecoderBench.cpp and one column here.
#
#   bench/decoders.sh        (MB=n the samples' size, 50; they are kept in build/bench-decoders)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mb=${MB:-50}
build=$root/build/native
[ -d "$build" ] || { echo "build the native tree first (scripts/build.sh)" >&2; exit 1; }
cmake --build "$build" --target decoder_bench rar2enc ace_encode >/dev/null
bench=$build/bin/decoder_bench
encoder=$build/bin/rar2enc
ace_encode=$build/bin/ace_encode
work=$root/build/bench-decoders
mkdir -p "$work"
bytes=$((mb * 1000000))

# The first $bytes bytes of the files named on standard input, in their order.
take() {
  local out=$work/$1.dat
  if [ -s "$out" ]; then
    cat >/dev/null
  else
    sort | xargs -d '\n' cat 2>/dev/null | head -c "$bytes" >"$out.part" || true
    mv "$out.part" "$out"
  fi
}
find /usr/include /usr/lib/python3* -type f \( -name '*.h' -o -name '*.py' \) | take text
find /usr/lib/i386-linux-gnu/wine/i386-windows -type f -name '*.dll' | take binaries
[ -s "$work/audio.dat" ] || "$bench" --make-audio "$work/audio.dat" "$mb"

libarchive_tests=$root/build/third-party/libarchive-$(sed -n 's/^fetch_source libarchive \([^ ]*\).*/\1/p' "$root/scripts/setup.sh")/libarchive/test
rar4=(test_read_format_rar_filter.rar test_read_format_rar_binary_data.rar test_read_format_rar_compress_normal.rar)
python3 "$root/tests/e2e/decode-uu.py" "$libarchive_tests" "$work" "${rar4[@]}"
for archive in "${rar4[@]}"; do
  if [ ! -s "$work/$archive.dat" ]; then
    rm -rf "$work/unpacked"
    unar -q -D -o "$work/unpacked" "$work/$archive" >/dev/null
    find "$work/unpacked" -type f | sort | xargs -d '\n' cat >"$work/$archive.dat"
  fi
done

# Our RAR 2.x archive (rar2enc's options RAR2...), our ACE archive (ace_encode's mode ACE) and
# a gzip file of a sample, named SAMPLE.VARIANT.rar2 and so on.
pack() {
  local sample=$1 variant=$2 ace=$3
  shift 3
  local packed=$work/$sample.$variant
  [ -s "$packed.rar2" ] || "$encoder" "$@" "$packed.rar2" "$work/$sample.dat=$sample" >/dev/null
  [ -s "$packed.ace" ] || "$ace_encode" --dictionary 22 --mode "$ace" "$packed.ace" "$work/$sample.dat"
  [ -s "$work/$sample.gz" ] || gzip -6 -c "$work/$sample.dat" >"$work/$sample.gz"
}

# One row: the sample's size and, for each "DECODER ARCHIVE" pair (or "-"), MB/s of output;
# every decoder of a row must make the same bytes.
row() {
  local name=$1 size="" line="" result
  shift
  while [ $# -gt 0 ]; do
    if [ "$1" = - ]; then
      line+=" | "
      shift
      continue
    fi
    result=$("$bench" "$1" "$2")
    [ -z "$size" ] || [ "$size" = "${result% *}" ] || { echo "$name: $1 made ${result% *} bytes, not $size" >&2; exit 1; }
    size=${result% *}
    line+=" | $(awk -v bytes="$size" -v seconds="${result#* }" 'BEGIN { printf "%.0f MB/s", bytes / seconds / 1e6 }')"
    shift 2
  done
  echo "| $name | $(awk -v bytes="$size" 'BEGIN { if (bytes >= 1e6) printf "%.1f MB", bytes / 1e6; else printf "%.0f KB", bytes / 1e3 }')$line |"
}

echo "| sample | output | ours, RAR 2.x | ours, ACE | libarchive, RAR 4 | zlib inflate |"
echo "|---|---|---|---|---|---|"
rows() { # NAME SAMPLE VARIANT ACE_MODE RAR2_OPTIONS...
  local name=$1 sample=$2 variant=$3
  pack "$sample" "$variant" "${@:4}"
  local packed=$work/$sample.$variant
  if [ -s "$work/$sample" ]; then
    row "$name" rar2 "$packed.rar2" ace "$packed.ace" libarchive "$work/$sample" zlib "$work/$sample.gz"
  else
    row "$name" rar2 "$packed.rar2" ace "$packed.ace" - zlib "$work/$sample.gz"
  fi
}
rows text text lz lz77 --mode lz
rows binaries binaries lz exe --mode lz
rows "audio-like" audio modes sound --mode audio:4
rows "audio-like, LZ only" audio lz lz77 --mode lz
for archive in "${rar4[@]}"; do
  rows "$archive" "$archive" lz lz77 --mode lz
done
