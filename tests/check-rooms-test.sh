#!/usr/bin/env bash
# The room check on small trees: an include that reaches up or sideways, or a Windows header
# in a portable room, must fail; includes down the rooms, within a room and in tests pass.
set -uo pipefail
check=$(cd "$(dirname "$0")/.." && pwd)/cmake/check-rooms.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0

expect() { # expect pass|fail DESCRIPTION FILE INCLUDE [HEADER...]: FILE includes INCLUDE
  local want=$1 what=$2 file=$3 include=$4; shift 4
  rm -rf "${tree:?}"/*
  for header in "$@"; do mkdir -p "$tree/$(dirname "$header")" && touch "$tree/$header"; done
  mkdir -p "$tree/$(dirname "$file")" && printf '#include %s\n' "$include" > "$tree/$file"
  if bash "$check" "$tree" 2>/dev/null; then got=pass; else got=fail; fi
  if [ "$got" != "$want" ]; then echo "FAILED: $what: expected $want, got $got"; failures=$((failures + 1)); fi
}

expect fail "os includes winui"           os/Files.cpp '"Window.h"' winui/Window.h
expect fail "the core includes os"        projectdata/Export.cpp '"Files.h"' os/Files.h
expect fail "the core includes winui"     unpack/core/Rules.cpp '"Form.h"' winui/Form.h
expect fail "winui includes the core"     winui/Form.cpp '"ProjectData.h"' projectdata/ProjectData.h
expect fail "base includes os"            base/Error.cpp '"Process.h"' os/Process.h
expect fail "the tool includes winui"     tools/orbelin/main.cpp '"Message.h"' winui/Message.h
expect fail "a platform half includes winui" unpack/volumes/VolumeFiles.cpp '"Form.h"' winui/Form.h
expect fail "a Windows header in the core" projectdata/Stamp.cpp '<windows.h>'
expect pass "a program includes every room" editor/MainUnit.cpp '"Form.h"' winui/Form.h
expect pass "winui includes os"           winui/FolderControls.cpp '"Files.h"' os/Files.h
expect pass "the tool includes os"        tools/orbelin/main.cpp '"PlatformFiles.h"' os/PlatformFiles.h
expect pass "a platform half includes the core" discimage/IsoWin.cpp '"DiscImage.h"' projectdata/DiscImage.h
expect pass "the core's test includes a platform half" unpack/archive/tests/CheckTest.cpp '"VolumeFiles.h"' unpack/volumes/VolumeFiles.h
expect pass "a Windows header in os"      os/Files.cpp '<windows.h>'
expect pass "a third-party header"     unpack/core/Rules.cpp '"archive.h"'

[ "$failures" -eq 0 ] && echo "room check: all cases passed"
exit $((failures > 0))
