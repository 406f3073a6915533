#!/usr/bin/env bash
# Formats our C++ sources by .clang-format (clang-format 14, Debian 12's):
#   scripts/format.sh          rewrites every file that differs
#   scripts/format.sh --check  changes nothing; lists the files that differ, fails if any does
# Our sources are the tracked .cpp, .h and .c files outside test fixtures; third-party sources
# live in build/ and are never tracked.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c' | grep -v '/fixtures/')
case ${1:-} in
"")
    clang-format -i "${files[@]}"
    ;;
--check)
    differing=()
    for file in "${files[@]}"; do
        clang-format "$file" | cmp -s - "$file" || differing+=("$file")
    done
    if [ ${#differing[@]} -gt 0 ]; then
        printf '%s\n' "${differing[@]}"
        echo "format: ${#differing[@]} of ${#files[@]} files differ from .clang-format (scripts/format.sh rewrites them)" >&2
        exit 1
    fi
    echo "format: ${#files[@]} files as .clang-format has them"
    ;;
*)
    echo "usage: scripts/format.sh [--check]" >&2
    exit 2
    ;;
esac
