#!/usr/bin/env bash
# Every exe must run from a CD on a bare Windows: it may import only DLLs that are
# part of Windows itself, never the compiler's runtime (libstdc++, libgcc, winpthread).
set -u
bin_dir=$1
allowed='^(KERNEL32|USER32|GDI32|COMCTL32|COMDLG32|SHELL32|OLE32|OLEAUT32|ADVAPI32|msvcrt|RICHED20|SHLWAPI|VERSION|WINMM)\.dll$'
shopt -s nullglob
exes=("$bin_dir"/*.exe)
if [ ${#exes[@]} -eq 0 ]; then
  echo "no exe in $bin_dir"; exit 1
fi
bad=0
for exe in "${exes[@]}"; do
  while read -r dll; do
    if ! echo "$dll" | grep -qiE "$allowed"; then
      echo "$(basename "$exe") imports $dll, which Windows does not have"
      bad=1
    fi
  done < <(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
done
[ $bad -eq 0 ] && echo "${#exes[@]} exe(s) import system DLLs only"
exit $bad
