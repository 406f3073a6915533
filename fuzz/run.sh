#!/bin/bash
# The reader's fuzz target (clang, libFuzzer with address and undefined-behaviour checks).
#   fuzz/run.sh build          build it into $FUZZ_BUILD (default /tmp/orbelin-fuzz)
#   fuzz/run.sh replay         build if needed, run every file of fuzz/corpus once
#   fuzz/run.sh run SECONDS    build if needed, fuzz for SECONDS; crash inputs land in $FUZZ_BUILD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
sources=("$here/ReaderFuzz.cpp" "$root"/base/*.cpp "$root"/projectdata/*.cpp)
build_dir=${FUZZ_BUILD:-/tmp/orbelin-fuzz}
target=$build_dir/reader_fuzz

build() {
    mkdir -p "$build_dir"
    clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
        -I"$root/base" -I"$root/projectdata" -I"$root/projectdata/tests" "${sources[@]}" -o "$target"
}

build_if_needed() {
    local source
    for source in "${sources[@]}" "$root"/base/*.h "$root"/projectdata/*.h "$root"/projectdata/tests/ReadBack.h; do
        if [[ ! -x $target || $source -nt $target ]]; then
            build
            return
        fi
    done
}

case ${1:-} in
build)
    build
    ;;
replay)
    build_if_needed
    "$target" "$here"/corpus/*
    ;;
run)
    seconds=${2:?usage: fuzz/run.sh run SECONDS}
    build_if_needed
    mkdir -p "$build_dir/corpus"
    # New inputs go to the build folder's corpus; the committed seeds are only read.
    "$target" -max_total_time="$seconds" -timeout=10 -max_len=16384 -dict="$here/reader.dict" \
        -artifact_prefix="$build_dir/" "$build_dir/corpus" "$here/corpus"
    ;;
*)
    echo "usage: fuzz/run.sh build | replay | run SECONDS" >&2
    exit 2
    ;;
esac
