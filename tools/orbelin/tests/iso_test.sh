#!/bin/bash
# `orbelin export --iso` read back by other tools: both trees of the image equal to the CD
# root (a name outside ASCII included), its label, its dates, the same bytes on a second run,
# the refusals, and a full disk (a small tmpfs: an error naming the folder, no image left).
# usage: iso_test.sh ORBELIN   (an ORBELIN ending in .exe runs under wine; needs root for the tmpfs)
set -u
source "$(dirname "${BASH_SOURCE[0]}")/run-orbelin.sh"
orbelin_path=$(realpath "$1")
work=$(mktemp -d)
small=$work/small
trap 'mountpoint -q "$small" && umount "$small"; rm -rf "$work"' EXIT
cd "$work" || exit 1
windows=0
[[ $orbelin_path == *.exe ]] && windows=1

# The tree of one kind of names (joliet or rockridge) unpacked from an image into a folder.
unpack() { # image kind folder
    local read_fs=norock
    [[ $2 == rockridge ]] && read_fs=any
    osirrox -read_fs "$read_fs" -indev "$1" -extract / "$3" >"$work/osirrox.log" 2>&1 ||
        fail "osirrox cannot read $1: $(cat "$work/osirrox.log")"
    chmod -R u+w "$3"
}
volume_id() { isoinfo -d -i "$1" | sed -n 's/^Volume id: //p'; }
# The Joliet descriptor's label (sector 17, bytes 40 to 71, UTF-16 big-endian).
joliet_volume_id() { dd if="$1" bs=1 skip=$((17 * 2048 + 40)) count=32 status=none | iconv -f UTF-16BE -t UTF-8 | sed 's/ *$//'; }
pvd_time() { xorriso -indev "$1" -pvd_info 2>/dev/null | sed -n "s/^$2 *: //p"; }

# The programs the export takes, a project, and a CD root with an archive, a name outside
# ASCII, an empty folder and one deeper down.
mkdir -p from cd/Data/Deep/Er cd/Empty
head -c 4096 /dev/urandom >from/extract.exe
for name in unace.exe pkunzip.exe unrar32.exe autorun.ico; do echo "$name stand-in" >from/$name; done
# An archive of 300 KB that the check before export reads (a ZIP: the unpacking program reads
# every format whatever its name).
python3 -c $'import os, sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], "w") as archive: archive.writestr("data.bin", os.urandom(300000))' \
    cd/Data/Game.rar
echo "read me" >"cd/Data/Spät €.txt"
echo "deep" >cd/Data/Deep/Er/file.txt
echo '{"tabs":[{"TabName":"Game","CompType":"RAR","CompFile":"\\Data\\Game.rar"}]}' >project.json
run write "my demo project.obq" <project.json; expect_status "write the project" 0
export_iso() { run export "my demo project.obq" "$work/cd" --from "$work/from" --iso "$@"; }

# An image of the CD root, its label made from the project's name.
export_iso "$work/first.iso"; expect_status "export --iso" 0
[[ $(tail -n 1 <<<"$out") == *first.iso ]] || fail "export --iso: the image is not the last line: $out"
[[ $err == *"note: the image's label is MY_DEMO_PROJECT,"* ]] || fail "export --iso: no note on the label: $err"
[[ $(volume_id first.iso) == MY_DEMO_PROJECT && $(joliet_volume_id first.iso) == MY_DEMO_PROJECT ]] ||
    fail "export --iso: labels $(volume_id first.iso) / $(joliet_volume_id first.iso)"
[[ -z $(find "$work" -maxdepth 1 -name '~new*.tmp') ]] || fail "export --iso: a temporary image is left"
for kind in joliet rockridge; do
    unpack first.iso $kind "$kind"
    if ((windows)) && [[ $kind == rockridge ]]; then
        # From Windows, libarchive writes Rock Ridge names in the system's code page (1252 here).
        cp1252_name=$(printf 'Sp\xe4t \x80.txt')
        [[ -e "rockridge/Data/$cp1252_name" ]] || fail "the Rock Ridge tree has no 'Spät €.txt' in code page 1252"
        mv "rockridge/Data/$cp1252_name" "rockridge/Data/Spät €.txt"
    fi
    diff -r cd "$kind" >/dev/null || fail "the $kind tree differs from the CD root: $(diff -rqa cd "$kind")"
done
[[ -e "joliet/Data/Spät €.txt" ]] || fail "the Joliet tree has no 'Spät €.txt'"
[[ $(pvd_time first.iso "Creation Time") == 1980010100000000 ]] || fail "default time: $(pvd_time first.iso "Creation Time")"

# The same bytes again, a second later, in another time zone.
sleep 1
TZ=JST-9 export_iso "$work/second.iso"; expect_status "second export --iso" 0
cmp -s first.iso second.iso || fail "a second image of the same CD root differs: $(cmp first.iso second.iso)"

# SOURCE_DATE_EPOCH sets every date; --label names the label.
SOURCE_DATE_EPOCH=1700000000 export_iso "$work/dated.iso" --label Orbelin_2; expect_status "export --label" 0
[[ -z $err ]] || fail "export --label: stderr $err"
[[ $(volume_id dated.iso) == ORBELIN_2 && $(joliet_volume_id dated.iso) == ORBELIN_2 ]] || fail "--label: $(volume_id dated.iso)"
for field in "Creation Time" "Modif. Time" "Eff. Time"; do
    [[ $(pvd_time dated.iso "$field") == 2023111422132000 ]] || fail "SOURCE_DATE_EPOCH: $field $(pvd_time dated.iso "$field")"
done
dates=$(isoinfo -R -l -i dated.iso | grep -aE '^[-d]' | grep -avc 'Nov 14 2023')
[[ $dates == 0 ]] || fail "SOURCE_DATE_EPOCH: $dates entries with another date"

# A name outside the code page, in the Joliet tree as it is. Rock Ridge names: UTF-8 natively;
# from Windows, libarchive writes the code page's form ("?" for what it lacks), and two names
# of one form would be one file, so orbelin.exe refuses them.
echo "wide" >"cd/Data/日本.txt"
export_iso "$work/wide.iso"; expect_status "a name outside the code page" 0
unpack wide.iso joliet wide-joliet
cmp -s "cd/Data/日本.txt" "wide-joliet/Data/日本.txt" || fail "the Joliet tree has no '日本.txt'"
unpack wide.iso rockridge wide-rockridge
((windows)) && rock_name="??.txt" || rock_name="日本.txt"
cmp -s "cd/Data/日本.txt" "wide-rockridge/Data/$rock_name" || fail "the Rock Ridge tree has no '$rock_name'"
if ((windows)); then
    echo "other" >"cd/Data/中国.txt"
    export_iso "$work/same.iso"; expect_status "two names of one code page form" 1
    [[ $err == *"cannot go on the image: in the system's code page its name is ??.txt"* ]] ||
        fail "two names of one code page form: $err"
    [[ ! -e same.iso ]] || fail "two names of one code page form: an image was written"
    rm "cd/Data/中国.txt"
fi
rm "cd/Data/日本.txt"

# Refused before anything is written.
rm -r cd/autorun cd/autorun.inf
refuse() { # name status text-in-message [export args...]
    local name=$1 expected=$2 text=$3
    shift 3
    "$@"
    expect_status "$name" "$expected"
    [[ $err == *"$text"* ]] || fail "$name: message does not mention '$text': $err"
    [[ ! -e cd/autorun.inf ]] || fail "$name: the export went on"
}
refuse "a label with a blank" 2 "--label takes 1 to 16" export_iso "$work/x.iso" --label "MY GAME"
refuse "a label of 17" 2 "--label takes 1 to 16" export_iso "$work/x.iso" --label ABCDEFGHIJKLMNOPQ
refuse "--label without --iso" 2 "--label" run export "my demo project.obq" "$work/cd" --from "$work/from" --label X
with_epoch() { # value command...
    local SOURCE_DATE_EPOCH=$1
    export SOURCE_DATE_EPOCH
    shift
    "$@"
}
refuse "SOURCE_DATE_EPOCH not a number" 1 "SOURCE_DATE_EPOCH=yesterday" with_epoch yesterday export_iso "$work/x.iso"
refuse "SOURCE_DATE_EPOCH after 2155" 1 "from 0 to 5995900799" with_epoch 5995900800 export_iso "$work/x.iso"
refuse "an image in the CD root" 1 "lies in the CD root" export_iso "$work/cd/Data/cd.iso"
refuse "an image in a missing folder" 1 "nowhere" export_iso "$work/nowhere/cd.iso"
[[ ! -e x.iso && ! -e cd/Data/cd.iso ]] || fail "a refused image was written"

# Names and paths a CD cannot hold as they are stop the image, not the layout.
long=$(printf 'd%.0s' {1..60})
for name in "a:b.txt" "$(printf 'n%.0s' {1..65}).txt" "$long/$long/$long/$long.txt"; do
    mkdir -p "cd/$(dirname "$name")"
    echo x >"cd/$name"
    export_iso "$work/x.iso"; expect_status "a file named $name" 1
    [[ $err == *"$(basename "$name") cannot go on the image"* ]] || fail "a file named $name: $err"
    [[ ! -e x.iso && -e cd/autorun.inf ]] || fail "a file named $name: image written or layout missing"
    rm -r "cd/${name%%/*}"
done

# No image of a layout that is not complete.
mv from/unace.exe unace.exe
export_iso "$work/x.iso"; expect_status "a layout without unace.exe" 1
[[ $err == *"no image written"* && ! -e x.iso ]] || fail "a layout without unace.exe: $err"
mv unace.exe from/

# A full disk: a clear error naming the folder, and the older image there unchanged.
mkdir "$small"
mount -t tmpfs -o size=256k tmpfs "$small" || fail "cannot mount a tmpfs (needs root)"
head -c 10000 /dev/urandom >"$small/cd.iso"
cp "$small/cd.iso" old.iso
export_iso "$small/cd.iso"; expect_status "a full disk" 1
[[ $err == *"$(basename "$small"): not enough space for the image"*"Disk full"* ]] || fail "a full disk: $err"
cmp -s "$small/cd.iso" old.iso || fail "a full disk: the older image changed"
[[ $(ls -A "$small") == cd.iso ]] || fail "a full disk: left $(ls -A "$small")"
if ((!windows)); then
    # libarchive's working copy of the files: in TMPDIR, named when it fills up.
    rm "$small/cd.iso"
    TMPDIR=$small export_iso "$work/staged.iso"; expect_status "a full TMPDIR" 1
    [[ $err == *"$small: not enough space for the working copy"*"TMPDIR"* ]] || fail "a full TMPDIR: $err"
    [[ ! -e staged.iso && -z $(ls -A "$small") ]] || fail "a full TMPDIR: files left"
fi

if ((failures)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "all image tests passed"
