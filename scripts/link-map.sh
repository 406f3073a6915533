#!/usr/bin/env bash
# Where the bytes of a shipped program go: the bytes that each object file or library
# member puts into the image, largest first, read from the program's link map.
#   scripts/link-map.sh build/win/maps/extract.map
# The code compiled here shows as one "link-time optimised" entry in a Release build.
set -euo pipefail
map=${1:?usage: link-map.sh MAP}
[ -f "$map" ] || { echo "no link map $map: build the cross tree first (scripts/build.sh)" >&2; exit 1; }

awk '
  function add(name, size) {
    sub(/^.*\//, "", name)
    if (name ~ /ltrans[0-9]*\.ltrans\.o$/) name = "our code, link-time optimised"
    if (section == ".idata") { sub(/\(.*/, "", name); name = name " import tables" }
    if (section == ".reloc") name = "base relocations"
    bytes[name] += hex(size)
  }
  function hex(text,   value, i) {
    value = 0
    for (i = 3; i <= length(text); i++) value = value * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
    return value
  }
  # Only what the image holds: uninitialised data and debugging sections take no bytes.
  function counts(name) { return name ~ /^\./ && name !~ /^\.(bss|stab|debug|zdebug)/ }
  function rest(from,   text, i) { text = $from; for (i = from + 1; i <= NF; i++) text = text " " $i; return text }

  /^Linker script and memory map/ { inMap = 1; next }
  !inMap { next }
  /^[^ ]/ { section = $1; next }
  !counts(section) { next }
  # An input section: " .name ADDRESS SIZE FILE", or its name alone with the rest on the next line.
  /^ \./ && NF >= 4 && $2 ~ /^0x/ && $3 ~ /^0x/ { add(rest(4), $3); next }
  /^ \./ && NF == 1 { wrapped = 1; next }
  wrapped && $1 ~ /^0x/ && $2 ~ /^0x/ && NF >= 3 { add(rest(3), $2) }
  { wrapped = 0 }
  END { for (name in bytes) if (bytes[name] > 0) printf "%8d  %s\n", bytes[name], name }
' "$map" | sort -rn
