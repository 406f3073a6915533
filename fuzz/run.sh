#!/bin/bash
# The fuzz targets (clang, libFuzzer with address and undefined-behaviour checks):
#   reader  the data file reader, seeds in fuzz/corpus
#   ace     the ACE reader, seeds in fuzz/corpus-ace (tests/encoders/ace's ace_encode --corpus)
#   fuzz/run.sh build               build both into $FUZZ_BUILD (default /tmp/orbelin-fuzz)
#   fuzz/run.sh replay [TARGET]     build if needed, run every seed of TARGET (of both) once
#   fuzz/run.sh run SECONDS [TARGET]  build if needed, fuzz TARGET (reader) for SECONDS; crash
#                                   inputs land in $FUZZ_BUILD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build_dir=${FUZZ_BUILD:-/tmp/orbelin-fuzz}

# Each target's sources, headers it depends on, include folders, seeds and options.
target_sources() {
    case $1 in
    reader) echo "$here/ReaderFuzz.cpp" "$root"/base/*.cpp "$root"/projectdata/*.cpp ;;
    ace) echo "$here/AceFuzz.cpp" "$root"/unpack/ace/*.cpp ;;
    esac
}
target_headers() {
    case $1 in
    reader) echo "$root"/base/*.h "$root"/projectdata/*.h "$root"/projectdata/tests/ReadBack.h ;;
    ace) echo "$root"/unpack/ace/*.h "$root"/unpack/ace/tests/MemoryVolume.h "$root"/unpack/core/ArchiveReader.h "$root"/base/Error.h ;;
    esac
}
target_flags() {
    case $1 in
    reader) echo "-I$root/base -I$root/projectdata -I$root/projectdata/tests" ;;
    ace) echo "-I$root/unpack/ace -I$root/unpack/ace/tests -I$root/unpack/core -I$root/base -DFUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION" ;;
    esac
}
target_libraries() {
    case $1 in
    ace) echo "-lz" ;;
    esac
}
target_corpus() {
    case $1 in
    reader) echo "$here/corpus" ;;
    ace) echo "$here/corpus-ace" ;;
    esac
}
target_options() {
    case $1 in
    reader) echo "-max_len=16384 -dict=$here/reader.dict" ;;
    ace) echo "-max_len=65536 -rss_limit_mb=4096" ;;
    esac
}

build() {
    mkdir -p "$build_dir"
    # shellcheck disable=SC2046
    clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
        $(target_flags "$1") $(target_sources "$1") $(target_libraries "$1") -o "$build_dir/${1}_fuzz"
}

build_if_needed() {
    local source
    for source in $(target_sources "$1") $(target_headers "$1"); do
        if [[ ! -x $build_dir/${1}_fuzz || $source -nt $build_dir/${1}_fuzz ]]; then
            build "$1"
            return
        fi
    done
}

case ${1:-} in
build)
    build reader
    build ace
    ;;
replay)
    for target in ${2:-reader ace}; do
        build_if_needed $target
        "$build_dir/${target}_fuzz" "$(target_corpus $target)"/*
    done
    ;;
run)
    seconds=${2:?usage: fuzz/run.sh run SECONDS [reader|ace]}
    target=${3:-reader}
    build_if_needed "$target"
    mkdir -p "$build_dir/corpus-$target"
    # New inputs go to the build folder's corpus; the committed seeds are only read.
    # shellcheck disable=SC2046
    "$build_dir/${target}_fuzz" -max_total_time="$seconds" -timeout=10 $(target_options "$target") \
        -artifact_prefix="$build_dir/" "$build_dir/corpus-$target" "$(target_corpus "$target")"
    ;;
*)
    echo "usage: fuzz/run.sh build | replay [reader|ace] | run SECONDS [reader|ace]" >&2
    exit 2
    ;;
esac
