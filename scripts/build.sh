#!/usr/bin/env bash
# Installs what is missing, then builds both trees:
#   build/native  the portable core, the orbelin tool and the unit tests (Linux)
#   build/win     the Windows programs, orbelin.exe and the Windows tests (i686, static)
# A warning in our code fails the build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"

jobs=$(nproc)
cmake -S "$root" -B "$root/build/native" -DCMAKE_BUILD_TYPE=Release -DORBELIN_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$root/build/native" -j "$jobs"
cmake -S "$root" -B "$root/build/win" -DCMAKE_BUILD_TYPE=Release -DORBELIN_WARNINGS_AS_ERRORS=ON \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$root/build/win" -j "$jobs"
