#!/usr/bin/env bash
# Fails when a source file includes a header of a room it may not reach (docs/architecture.md):
# each room includes its own headers and those of the rooms it stands on, and the portable
# rooms include no Windows header. Tests, benchmarks and fuzz targets may include anything.
#   check-rooms.sh ROOT
set -euo pipefail
root=${1:?usage: check-rooms.sh ROOT}
cd "$root"

sources=$(find . -path ./build -prune -o -path ./.git -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print |
          sed 's|^\./||' | sort)
# First every source's path (to place each header in its room), then every include line.
{ printf '%s\n' "$sources"; echo; printf '%s\n' "$sources" | xargs grep -Hn '^[[:space:]]*#[[:space:]]*include' || true; } |
awk '
  # The room of a path (the first folder that matches; none for tests), and what each room may include.
  function room(path) {
    if (path ~ /\/tests\//) return ""
    if (path ~ /^base\//) return "base"
    if (path ~ /^os\//) return "os"
    if (path ~ /^runtime\//) return "runtime"
    if (path ~ /^(projectdata|unpack\/core|unpack\/archive|unpack\/ace|unpack\/rar2)\//) return "core"
    if (path ~ /^(discimage|unpack\/volumes)\//) return "platform"
    if (path ~ /^winui\//) return "winui"
    if (path ~ /^tools\/orbelin\//) return "tool"
    if (path ~ /^(about|extractor|editor|unpack)\//) return "programs"
    return ""
  }
  BEGIN {
    may["base"] = " base "
    may["os"] = " base os "
    may["runtime"] = " base runtime "
    may["core"] = " base core "
    may["platform"] = " base os core platform "
    may["winui"] = " base os winui "
    may["tool"] = " base os core platform tool "
    may["programs"] = " base os core platform winui programs "
    portable = " base core "
  }
  listing && $0 == "" { listing = 0; next }
  NR == 1 { listing = 1 }
  listing {
    r = room($0)
    n = split($0, parts, "/")
    if (r != "" && $0 ~ /\.h$/ && index(rooms[parts[n]] " ", " " r " ") == 0) rooms[parts[n]] = rooms[parts[n]] " " r
    next
  }
  {
    file = $0; sub(/:.*/, "", file)
    line = $0; sub(/^[^:]*:/, "", line); number = line; sub(/:.*/, "", number); sub(/^[^:]*:/, "", line)
    r = room(file)
    if (r == "") next
    if (match(line, /"[^"]+"/)) {
      name = substr(line, RSTART + 1, RLENGTH - 2); sub(/.*\//, "", name)
      n = split(rooms[name], targets, " ")
      for (i = 1; i <= n; i++)
        if (index(may[r], " " targets[i] " ") == 0) {
          printf "%s:%s: the %s room includes %s of the %s room\n", file, number, r, name, targets[i] > "/dev/stderr"
          failed = 1
        }
    } else if (index(portable, " " r " ") && line ~ /<(windows|win[a-z0-9]*)\.h>/) {
      printf "%s:%s: the portable %s room includes a Windows header\n", file, number, r > "/dev/stderr"
      failed = 1
    }
  }
  END { exit failed }
'
