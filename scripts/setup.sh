#!/usr/bin/env bash
# Installs everything the build and the tests need from Debian's packages, and fetches
# Debian's source packages of libarchive and of the compression libraries it reads with
# (xz-utils, bzip2, libzstd), which both builds compile (Debian has no MinGW package of
# them), into build/third-party.
# Idempotent: packages already present are left alone, a source fetched once is kept until
# our patches for it (cmake/libarchive/series) change.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  cmake make g++ git
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  wine wine32:i386 wine64 fonts-wine
  xvfb xdotool imagemagick x11-utils
  genisoimage xorriso
  googletest libgtest-dev nlohmann-json3-dev
  clang libclang-rt-14-dev clang-format
  python3
  libz-mingw-w64-dev dpkg-dev
  zlib1g-dev liblzma-dev libbz2-dev libzstd-dev
  libarchive-tools 7zip zip gcab unar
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
  apt-get -o DPkg::Lock::Timeout=600 update -q
  apt-get install -o DPkg::Lock::Timeout=600 -y -q --no-install-recommends "${missing[@]}"
fi

# The source entry of ours (deb-src) that apt-get source needs: the machine's own Debian
# entry (its address and key) for the release's main suite.
add_source_entry() {
  local sources=/etc/apt/sources.list.d/orbelin-deb-src.sources
  [ -f "$sources" ] && return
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
  apt-get -o DPkg::Lock::Timeout=600 update -q
}

# fetch_source PACKAGE VERSION [PATCH...]: Debian's source package PACKAGE, with Debian's
# patches and then ours applied, in build/third-party/PACKAGE-VERSION. Its .orbelin-ready
# holds the Debian version and the hash of our patches: a changed patch set fetches afresh.
fetch_source() {
  local package=$1 version=$2
  shift 2
  local dir=$root/build/third-party/$package-$version
  local patches
  patches=$(cat /dev/null "$@" | sha256sum | cut -d' ' -f1)
  if [ -f "$dir/.orbelin-ready" ] && [ "$(sed -n 2p "$dir/.orbelin-ready")" = "patches $patches" ]; then
    return
  fi
  add_source_entry
  mkdir -p "$root/build/third-party"
  local fetch
  fetch=$(mktemp -d "$root/build/third-party/fetch.XXXXXX")
  trap 'rm -rf "$fetch"' EXIT
  # A source list older than our entry has no sources: read the lists again once.
  if ! (cd "$fetch" && apt-get source -q "$package" >fetch.log 2>&1) &&
     ! (apt-get -o DPkg::Lock::Timeout=600 update -q && cd "$fetch" && apt-get source -q "$package" >fetch.log 2>&1); then
    cat "$fetch/fetch.log" >&2
    echo "setup: could not fetch Debian's source package of $package (apt-get source $package)" >&2
    exit 1
  fi
  local got
  got=$(sed -n 's/^Version: //p' "$fetch"/"$package"_*.dsc)
  case "$got" in
    "$version"[-+]*) ;;
    *) echo "setup: apt-get source gave $package '$got', the build expects $version" >&2
       exit 1 ;;
  esac
  local tree
  tree=$(find "$fetch" -mindepth 1 -maxdepth 1 -type d)
  local p
  for p in "$@"; do
    patch -d "$tree" -p1 -s < "$p"
  done
  printf '%s\npatches %s\n' "$got" "$patches" > "$tree/.orbelin-ready"
  rm -rf "$dir"
  mv "$tree" "$dir"
  rm -rf "$fetch"
  trap - EXIT
}

# Our patches to libarchive, in the order their series file gives.
mapfile -t libarchive_patches < <(sed -e '/^#/d' -e '/^$/d' -e "s|^|$root/cmake/libarchive/|" "$root/cmake/libarchive/series")
fetch_source libarchive 3.6.2 "${libarchive_patches[@]}"
fetch_source xz-utils 5.4.1
fetch_source bzip2 1.0.8
fetch_source libzstd 1.5.4
