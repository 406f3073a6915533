#!/bin/bash
# The fuzz targets (clang, libFuzzer with address and undefined-behaviour checks):
#   reader  the data file reader, seeds in fuzz/corpus
#   rar2    our RAR reader, seeds in fuzz/rar2-corpus (tests/encoders/rar2/make-fuzz-corpus.sh)
#   ace     our ACE reader, seeds in fuzz/ace-corpus (tests/encoders/ace's ace_encode --corpus)
#   fuzz/run.sh build [TARGET]         build them (or one) into $FUZZ_BUILD (default /tmp/orbelin-fuzz)
#   fuzz/run.sh replay [TARGET...]     build if needed, run every seed of those targets (of all) once
#   fuzz/run.sh run SECONDS [TARGET]   build if needed, fuzz TARGET (default reader) for SECONDS;
#                                      crash inputs land in $FUZZ_BUILD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build_dir=${FUZZ_BUILD:-/tmp/orbelin-fuzz}
targets=(reader rar2 ace)

# The sources, headers and include folders, the seeds and the options of each target.
target_setup() {
    case $1 in
    reader)
        sources=("$here/ReaderFuzz.cpp" "$root"/base/*.cpp "$root"/projectdata/*.cpp)
        headers=("$root"/base/*.h "$root"/projectdata/*.h "$root/projectdata/tests/ReadBack.h")
        includes=("$root/base" "$root/projectdata" "$root/projectdata/tests")
        libraries=()
        flags=()
        corpus=$here/corpus
        options=(-max_len=16384 -dict="$here/reader.dict")
        ;;
    rar2)
        sources=("$here/Rar2ReaderFuzz.cpp" "$root"/unpack/rar2/*.cpp "$root/unpack/rar2/tests/ReadArchive.cpp"
                 "$root/unpack/core/UnpackRules.cpp" "$root/unpack/core/VolumeNames.cpp" "$root"/base/*.cpp)
        headers=("$root"/unpack/rar2/*.h "$root/unpack/rar2/tests/ReadArchive.h" "$root"/unpack/core/*.h
                 "$root/unpack/core/tests/MemoryVolumes.h" "$root"/base/*.h "$root/projectdata/ArchiveTypes.h")
        includes=("$root/base" "$root/projectdata" "$root/unpack/core" "$root/unpack/core/tests" "$root/unpack/rar2"
                  "$root/unpack/rar2/tests")
        flags=()
        libraries=(-lz)
        corpus=$here/rar2-corpus
        options=(-max_len=65536)
        ;;
    ace)
        # Every CRC counts as right in this build, so that fuzzed bytes reach the decoders.
        sources=("$here/AceFuzz.cpp" "$root"/unpack/ace/*.cpp)
        headers=("$root"/unpack/ace/*.h "$root/unpack/core/tests/MemoryVolumes.h" "$root/unpack/core/ArchiveReader.h" "$root/base/Error.h")
        includes=("$root/unpack/ace" "$root/unpack/core" "$root/unpack/core/tests" "$root/base")
        flags=(-DFUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION)
        libraries=(-lz)
        corpus=$here/ace-corpus
        options=(-max_len=65536 -rss_limit_mb=4096)
        ;;
    *)
        echo "fuzz/run.sh: no target $1 (${targets[*]})" >&2
        exit 2
        ;;
    esac
    binary=$build_dir/${1}_fuzz
}

# The warnings of the CMake builds, as errors; clang's -Wconversion also takes in the sign
# changes that GCC's leaves to -Wsign-conversion.
warnings=(-Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion -Werror)

build() {
    target_setup "$1"
    mkdir -p "$build_dir"
    clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all "${warnings[@]}" \
        "${includes[@]/#/-I}" "${flags[@]}" "${sources[@]}" "${libraries[@]}" -o "$binary"
}

build_if_needed() {
    target_setup "$1"
    local source
    for source in "${sources[@]}" "${headers[@]}" "$here/run.sh"; do
        if [[ ! -x $binary || $source -nt $binary ]]; then
            build "$1"
            return
        fi
    done
}

case ${1:-} in
build)
    if [ -n "${2:-}" ]; then
        build "$2"
    else
        for target in "${targets[@]}"; do
            build "$target"
        done
    fi
    ;;
replay)
    shift
    for target in "${@:-${targets[@]}}"; do
        build_if_needed "$target"
        "$binary" "$corpus"/*
    done
    ;;
run)
    seconds=${2:?usage: fuzz/run.sh run SECONDS [TARGET]}
    target=${3:-reader}
    build_if_needed "$target"
    mkdir -p "$build_dir/$target-corpus"
    # New inputs go to the build folder's corpus; the committed seeds are only read.
    "$binary" -max_total_time="$seconds" -timeout=10 "${options[@]}" \
        -artifact_prefix="$build_dir/$target-" "$build_dir/$target-corpus" "$corpus"
    ;;
*)
    echo "usage: fuzz/run.sh build [TARGET] | replay [TARGET...] | run SECONDS [TARGET]" >&2
    exit 2
    ;;
esac
