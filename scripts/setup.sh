#!/usr/bin/env bash
# Installs everything the build and the tests need from Debian's packages, and fetches
# Debian's source package of libarchive, which the Windows build compiles (Debian has no
# MinGW package of it), into build/third-party.
# Idempotent: packages already present are left alone, a source fetched once is kept.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  cmake make g++ git
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  wine wine32:i386 wine64 fonts-wine
  xvfb xdotool imagemagick x11-utils
  genisoimage xorriso
  googletest libgtest-dev nlohmann-json3-dev
  clang libclang-rt-14-dev
  python3
  libz-mingw-w64-dev libarchive-dev libarchive-tools dpkg-dev zlib1g-dev
)

missing=()
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  need_update=1
fi
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# libarchive's source, with Debian's patches and ours (cmake/libarchive/*.patch) applied.
libarchive_version=3.6.2
libarchive_dir=$root/build/third-party/libarchive-$libarchive_version
if [ ! -f "$libarchive_dir/.orbelin-ready" ]; then
  sources=/etc/apt/sources.list.d/orbelin-deb-src.sources
  if [ ! -f "$sources" ]; then
    # The machine's own Debian entry (its address and key) for the release's main suite, as
    # a source entry of ours.
    python3 - "$sources" <<'PY' || { echo "setup: no Debian entry for $(. /etc/os-release; echo "$VERSION_CODENAME") main in the package sources, to add a source entry to" >&2; exit 1; }
import glob, re, sys
suite = dict(l.strip().split("=", 1) for l in open("/etc/os-release") if "=" in l)["VERSION_CODENAME"].strip('"')
def entry(uris, key):
    return "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\n%s" % (uris, suite, "Signed-By: %s\n" % key if key else "")
found = None
for name in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    for stanza in open(name).read().split("\n\n"):
        fields = {}
        for line in stanza.splitlines():
            if ":" in line and not line.startswith("#"):
                key, value = line.split(":", 1)
                fields[key.strip()] = value.strip()
        if "deb" in fields.get("Types", "").split() and suite in fields.get("Suites", "").split() \
                and "main" in fields.get("Components", "").split() and "URIs" in fields:
            found = found or entry(fields["URIs"], fields.get("Signed-By"))
for name in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        lines = open(name).read().splitlines()
    except OSError:
        continue
    for line in lines:
        m = re.match(r"deb\s+(?:\[([^\]]*)\]\s+)?(\S+)\s+%s\s+(.*)" % re.escape(suite), line)
        if m and "main" in m.group(3).split():
            key = re.search(r"signed-by=(\S+)", m.group(1) or "")
            found = found or entry(m.group(2), key.group(1) if key else None)
if not found:
    sys.exit(1)
open(sys.argv[1], "w").write(found)
PY
    apt-get update -q
  fi
  mkdir -p "$root/build/third-party"
  fetch=$(mktemp -d "$root/build/third-party/fetch.XXXXXX")
  trap 'rm -rf "$fetch"' EXIT
  # A source list older than our entry has no sources: read the lists again once.
  if ! (cd "$fetch" && apt-get source -q libarchive >fetch.log 2>&1) &&
     ! (apt-get update -q && cd "$fetch" && apt-get source -q libarchive >fetch.log 2>&1); then
    cat "$fetch/fetch.log" >&2
    echo "setup: could not fetch Debian's source package of libarchive (apt-get source libarchive)" >&2
    exit 1
  fi
  got=$(sed -n 's/^Version: //p' "$fetch"/libarchive_*.dsc)
  case "$got" in
    "$libarchive_version"-*) ;;
    *) echo "setup: apt-get source gave libarchive '$got', the build expects $libarchive_version" >&2
       exit 1 ;;
  esac
  for p in "$root"/cmake/libarchive/*.patch; do
    patch -d "$fetch/libarchive-$libarchive_version" -p1 -s < "$p"
  done
  echo "$got" > "$fetch/libarchive-$libarchive_version/.orbelin-ready"
  rm -rf "$libarchive_dir"
  mv "$fetch/libarchive-$libarchive_version" "$libarchive_dir"
  rm -rf "$fetch"
  trap - EXIT
fi
