#!/usr/bin/env bash
# The CD smoke test: exports the bundled example, with two tabs more (a solid set of RAR
# volumes, named in other letter case than the CD shows them, and a 7z of 7-Zip's
# defaults), with its image (orbelin export --iso: ISO 9660 with Joliet and Rock Ridge
# names), unpacks the image's Joliet tree (the names Windows reads from the disc), serves it
# read-only as drive D: of type CD-ROM in the Wine prefix and runs cd_smoke_tests.exe, which
# starts D:\AUTORUN\AUTORUN.EXE as AutoRun does and installs every tab with the unpacking
# programs on the CD, comparing the files with what bsdtar and 7zz unpack from the same
# archives, and for the ACE archive with the files its writer was given.
# Needs root (bind mounts) and a Wine session (scripts/wine-session.sh); it stops every
# Wine program of the prefix, since Wine reads drive types only when it starts there.
# usage: tests/cd-smoke.sh    Ends with one line saying passed or FAILED.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
: "${WINEPREFIX:?run inside a Wine session (scripts/wine-session.sh)}"
native=$root/build/native/bin/orbelin
bin=$root/build/win/bin
example=$root/examples/demo/extract.dat
drive=$WINEPREFIX/dosdevices/d:
work=$(mktemp -d /tmp/orbelin-cd.XXXXXX)
mounted=$work/mounted

windows_path() { printf 'Z:%s' "${1//\//\\}"; }

set_drive_type() { # d: of the given type, or no entry with "none"
  if [ "$1" = none ]; then
    wine reg delete 'HKLM\Software\Wine\Drives' /v d: /f /reg:64 >/dev/null 2>&1
  else
    wine reg add 'HKLM\Software\Wine\Drives' /v d: /d "$1" /f /reg:64 >/dev/null 2>&1
  fi
  wineserver -w
}

tear_down() {
  wineserver -k >/dev/null 2>&1
  if [ -L "$drive" ] && [ "$(readlink "$drive")" = "$mounted" ]; then
    rm -f "$drive"
    set_drive_type none
  fi
  if mountpoint -q "$mounted" && ! umount "$mounted"; then
    echo "cannot unmount $mounted; left in place" >&2
    return
  fi
  rm -rf "$work"
}
trap tear_down EXIT

fail() {
  echo "cd smoke test: FAILED ($*)"
  exit 1
}

for tool in isoinfo osirrox mount bsdtar 7zz python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done
[ "$(id -u)" -eq 0 ] || fail "needs root for the read-only bind mount"
# A run that was killed leaves its link behind; any other drive D: is not ours to replace.
case $(readlink "$drive") in
  /tmp/orbelin-cd.*/mounted) rm -f "$drive" ;;
  "") ;;
  *) fail "the prefix has a drive D: already" ;;
esac

# The programs the export takes: the extractor, the unpacking programs, the CD icon, and
# the example's tab icon, whose relative path counts from this folder.
mkdir -p "$work/app" "$work/cdroot/autorun" "$work/reference"
cp "$bin/extract.exe" "$bin/unrar32.exe" "$bin/unace.exe" "$bin/pkunzip.exe" "$root/extractor/res/extract.ico" \
   "$(dirname "$example")/disk.ico" "$work/app/"
mv "$work/app/extract.ico" "$work/app/autorun.ico"
# The example's archives (made by the build) and read-me go where its relative paths point:
# beside the extractor, with the two more: RAR 5 volumes of libarchive's test data, solid,
# and a 7z of the read-me and the icon. What goes into each archive, as bsdtar (which
# reads a set of volumes joined) and 7zz unpack it, is the reference.
cp "$(dirname "$example")/README.TXT" "$root/build/win/demo-archives/"* "$work/cdroot/autorun/"
solid=("$root"/build/win/archives/test_read_format_rar5_multiarchive_solid.part0[1-4].rar)
for n in 1 2 3 4; do cp "${solid[$((n - 1))]}" "$work/cdroot/autorun/SOLID.PART0$n.RAR"; done
(cd "$(dirname "$example")" && 7zz a -t7z -bso0 -bsp0 "$work/cdroot/autorun/SEVEN.7Z" README.TXT disk.ico) ||
  fail "7zz cannot make SEVEN.7Z"
for archive in GAME.RAR TOOLS.ZIP; do
  mkdir "$work/reference/$archive"
  bsdtar -xf "$work/cdroot/autorun/$archive" -C "$work/reference/$archive" || fail "bsdtar cannot unpack $archive"
done
# No tool here reads ACE: EXTRAS.ACE holds the example's read-me and icon, dated as the
# archive keeps them, to the two seconds of a DOS time.
mkdir "$work/reference/EXTRAS.ACE"
for file in README.TXT disk.ico; do
  cp "$(dirname "$example")/$file" "$work/reference/EXTRAS.ACE/"
  touch -d "@$(( $(stat -c %Y "$(dirname "$example")/$file") / 2 * 2 ))" "$work/reference/EXTRAS.ACE/$file"
done
mkdir "$work/reference/Solid.part01.rar" "$work/reference/SEVEN.7Z"
cat "${solid[@]}" | bsdtar -xf - -C "$work/reference/Solid.part01.rar" || fail "bsdtar cannot unpack the RAR volumes"
7zz x -bso0 -bsp0 -o"$work/reference/SEVEN.7Z" "$work/cdroot/autorun/SEVEN.7Z" || fail "7zz cannot unpack SEVEN.7Z"

# The example's project with the two tabs more.
"$native" show --json "$example" | python3 -c '
import json, sys
events = json.load(sys.stdin)["events"]
project = {"tabs": [e for e in events if e["kind"] == "tab"], "buttons": [e for e in events if e["kind"] == "button"],
           "DefaultDir": next(e["value"] for e in events if e["kind"] == "defaultDir")}
for item in project["tabs"] + project["buttons"]:
    del item["kind"]
project["tabs"] += [{"TabName": "Solid Set", "CompType": "RAR", "CompFile": "Solid.part01.rar"},
                    {"TabName": "Seven", "CompType": "ZIP", "CompFile": "SEVEN.7Z"}]
json.dump(project, sys.stdout)' | "$native" write "$work/project.obq" >"$work/write.log" 2>&1 ||
  fail "the project: $(cat "$work/write.log")"

"$native" export "$work/project.obq" "$work/cdroot" --from "$work/app" --iso "$work/cd.iso" --label ORBELIN_DEMO \
  >"$work/export.log" 2>&1 || fail "the export: $(cat "$work/export.log")"
# -read_fs applies to the -indev after it: norock gives the Joliet tree, as Windows reads the CD.
osirrox -read_fs norock -indev "$work/cd.iso" -extract / "$work/joliet" >"$work/iso.log" 2>&1 ||
  fail "osirrox: $(cat "$work/iso.log")"
[ "$(isoinfo -d -i "$work/cd.iso" | sed -n 's/^Volume id: //p')" = ORBELIN_DEMO ] || fail "the image's label"
mkdir "$mounted"
mount --bind "$work/joliet" "$mounted" && mount -o remount,ro,bind "$mounted" ||
  fail "cannot mount the CD's files read-only at $mounted"

wineserver -k >/dev/null 2>&1
ln -s "$mounted" "$drive"
set_drive_type cdrom
ORBELIN_CD_REFERENCE=$(windows_path "$work/reference") wine "$bin/cd_smoke_tests.exe" ||
  fail "see the test's output above"
echo "cd smoke test: passed"
