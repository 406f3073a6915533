#!/bin/bash
# `orbelin export` natively and orbelin.exe under wine, given the same project, the same
# CD root text and the same programs, must leave the same layout, names and bytes.
# usage: export_same_bytes.sh ORBELIN ORBELIN_EXE
set -u
native=$(realpath "$1")
windows=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

mkdir -p from/icons other/A other/B cd
head -c 4096 /dev/urandom >from/extract.exe
for name in unace.exe pkunzip.exe unrar32.exe autorun.ico; do echo "$name stand-in" >from/$name; done
echo "relative icon" >from/icons/Tab.ico
echo "first icon" >other/A/Same.ico
echo "second icon" >other/B/same.ICO
# Inside and outside the CD root, relative, network, empty; icons relative, from outside,
# inside and twice of one name; written with backslashes, found whatever their case.
root="$work/cd"
out="$work/other"
"$native" write project.obq <<JSON || exit 1
{"tabs":[{"TabName":"Game","CompType":"RAR","CompFile":"${root}\\\\Data\\\\Game.rar","IconFile":"icons\\\\tab.ico"},
         {"TabName":"Beside","CompType":"ZIP","CompFile":"${root}2\\\\x.zip","NewDir":"Other","IconFile":"${out}\\\\A\\\\Same.ico"},
         {"TabName":"Drive","CompType":"ACE","CompFile":"C:\\\\Archives\\\\Game.ace","IconFile":"${out}\\\\B\\\\Same.ico"},
         {"TabName":"Net","CompType":"RAR","CompFile":"\\\\\\\\Server\\\\Share\\\\Net.rar","IconFile":"${root}\\\\Icons\\\\In.ico"},
         {"TabName":"Empty"}],
 "buttons":[{"ButtonName":"Setup","ButtonRun":"${root}\\\\Setup.exe /s"},{"ButtonName":"None"}],
 "DefaultDir":"${root}\\\\Games"}
JSON

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$native" export project.obq "$root" --from "$work/from" --yes >native.out 2>native.err || fail "native export: $(cat native.err)"
mv cd native-cd && mkdir cd
wine "$windows" export project.obq "$root" --from "$work/from" --yes >wine.out 2>wine.err || fail "wine export: $(cat wine.err)"
mv cd wine-cd

[[ -s native-cd/autorun/extract.dat && -s native-cd/autorun.inf ]] || fail "native export wrote no layout"
diff -r native-cd wine-cd || fail "the layouts differ"
diff <(tr -d '\r' <native.err) <(tr -d '\r' <wine.err) || fail "the warnings differ"

if ((failures)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "native and wine exports are the same: $(find native-cd -type f | wc -l) files"
