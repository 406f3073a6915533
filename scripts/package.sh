#!/usr/bin/env bash
# Builds, then makes the release a user downloads: dist/orbelin-VERSION-win32.zip with
# the programs a user runs and their papers, nothing else. VERSION is the one the programs'
# version information shows (resources/version.h). The same sources give the same bytes:
# every file in the zip carries SOURCE_DATE_EPOCH's time, or 1980-01-01 when it is not set.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh" >/dev/null

version=$(sed -n 's/^#define ORBELIN_VERSION_TEXT "\(.*\)"$/\1/p' "$root/resources/version.h")
[ -n "$version" ] || { echo "package: no ORBELIN_VERSION_TEXT in resources/version.h" >&2; exit 1; }
bin=$root/build/win/bin
zip=$root/dist/orbelin-$version-win32.zip
rm -f "$zip" # a failed run leaves no zip of an earlier one behind
# What goes into the zip, as NAME=SOURCE.
files=(
  "editor.exe=$bin/editor.exe"
  "extract.exe=$bin/extract.exe"
  "unrar32.exe=$bin/unrar32.exe"
  "unace.exe=$bin/unace.exe"
  "pkunzip.exe=$bin/pkunzip.exe"
  "autorun.ico=$root/extractor/res/extract.ico"
  "orbelin.exe=$bin/orbelin.exe"
  "LICENSE=$root/LICENSE"
  "THIRD-PARTY-NOTICES.txt=$root/THIRD-PARTY-NOTICES.txt"
  "README.txt=$root/release/README.txt"
)
missing=()
for entry in "${files[@]}"; do
  [ -f "${entry#*=}" ] || missing+=("${entry#*=}")
done
if [ ${#missing[@]} -gt 0 ]; then
  printf 'package: missing %s\n' "${missing[@]}" >&2
  exit 1
fi

mkdir -p "$root/dist"
python3 - "$zip" "$version" "${files[@]}" <<'PYTHON'
import os, sys, time, zipfile
zip_path, version, entries = sys.argv[1], sys.argv[2], sys.argv[3:]
stamp = time.gmtime(max(int(os.environ.get("SOURCE_DATE_EPOCH", "315532800")), 315532800))[:6]
partial = zip_path + ".part"
try:
    with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for entry in entries:
            name, source = entry.split("=", 1)
            data = open(source, "rb").read()
            # Texts for Windows users: Notepad wants CR LF; the read-me names the version.
            if name == "README.txt":
                data = data.replace(b"VERSION", version.encode(), 1)
            if name.endswith(".txt") or name == "LICENSE":
                data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            archive.writestr(info, data)
except BaseException:
    if os.path.exists(partial):
        os.remove(partial)
    raise
os.replace(partial, zip_path)
PYTHON
echo "$zip"
