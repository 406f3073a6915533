#!/usr/bin/env bash
# The ACE decoder natively, in MB/s of output, beside zlib's inflate on the same samples of
# about MB megabytes each: text (the system's C headers), binaries (its shared libraries)
# and audio-like samples (made by the program). libarchive's RAR 4 decoder cannot stand
# beside them: no free program writes RAR 4 data of the same files.
#
#   bench/decoders/ace.sh [NATIVE_BUILD_DIR]   (default build/native; MB=n, 50; RUNS=n, 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/native}" && pwd)
mb=${MB:-50}
bench="$build/bin/ace_decoder_bench"
[ -x "$bench" ] || { echo "missing $bench: build the native tree first (scripts/build.sh)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The first MB megabytes of the files, taken in name order.
gather() {
  local out=$1
  shift
  find "$@" -print0 | sort -z | xargs -0 cat 2>/dev/null | head -c $((mb * 1000000)) > "$out" || true
  [ "$(stat -c %s "$out")" -gt 0 ] || { echo "no sample files for $out" >&2; exit 1; }
}
gather "$work/text" /usr/include /usr/share/mingw-w64/include -type f -name '*.h'
gather "$work/binaries" /usr/lib/x86_64-linux-gnu -maxdepth 1 -type f -name '*.so*'
"$bench" "$work/text" "$work/binaries" "$mb"
