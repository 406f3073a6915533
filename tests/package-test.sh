#!/usr/bin/env bash
# The release zip as a user gets it: unzips dist/orbelin-VERSION-win32.zip (made by
# scripts/package.sh) into a fresh folder, checks that it holds what a user runs and nothing
# else, links drive D: to a copy of the example's files and runs PACKAGE_TESTS (the editor
# from the unzipped folder opens the example and exports it onto D:).
# Needs a Wine session (scripts/wine-session.sh); it stops the prefix's Wine programs, since
# Wine lists its drives only when it starts.
# usage: tests/package-test.sh PACKAGE_TESTS
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
: "${WINEPREFIX:?run inside a Wine session (scripts/wine-session.sh)}"
package_tests=$1
version=$(sed -n 's/^#define ORBELIN_VERSION_TEXT "\(.*\)"$/\1/p' "$root/resources/version.h")
zip=$root/dist/orbelin-$version-win32.zip
work=$(mktemp -d /tmp/orbelin-package.XXXXXX)
drive=$WINEPREFIX/dosdevices/d:

windows_path() { printf 'Z:%s' "${1//\//\\}"; }
tear_down() {
  wineserver -k >/dev/null 2>&1
  [ "$(readlink "$drive")" = "$work/cd" ] && rm -f "$drive"
  rm -rf "$work"
}
trap tear_down EXIT
fail() {
  echo "package test: FAILED ($*)"
  exit 1
}

[ -f "$zip" ] || fail "no $zip: scripts/package.sh makes it"
python3 -m zipfile -e "$zip" "$work/Orbelin" || fail "cannot unzip $zip"
expected="LICENSE README.txt THIRD-PARTY-NOTICES.txt autorun.ico editor.exe extract.exe orbelin.exe pkunzip.exe unace.exe unrar32.exe"
found=$(cd "$work/Orbelin" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
[ "$found" = "$expected " ] || fail "the zip holds: $found"
grep -q "^Orbelin $version"$'\r'"$" "$work/Orbelin/README.txt" || fail "README.txt does not begin with the version"

# The example's CD as scripts/run.sh lays it out: its files and the archives the build makes.
cp -r "$root/examples/demo" "$work/cd"
rm "$work/cd/extract.dat" # the export writes the CD's own
cp "$root/build/win/demo-archives/"* "$work/cd/" || fail "no archives in build/win/demo-archives: build first"
cp "$root/examples/demo.obq" "$work/demo.obq"
case $(readlink "$drive") in
  /tmp/orbelin-package.*/cd) rm -f "$drive" ;; # left by a run that was killed
  "") ;;
  *) fail "the prefix has a drive D: already" ;;
esac
wineserver -k >/dev/null 2>&1
ln -s "$work/cd" "$drive"
ORBELIN_RELEASE_FOLDER=$(windows_path "$work/Orbelin") ORBELIN_EXAMPLE_PROJECT=$(windows_path "$work/demo.obq") \
  wine "$package_tests" || fail "see the test's output above"
echo "package test: passed"
