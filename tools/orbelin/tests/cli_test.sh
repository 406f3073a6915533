#!/bin/bash
# Runs the orbelin tool through its command line on the fixture files.
# usage: cli_test.sh ORBELIN FIXTURES EXTRACT_EXE FOREIGN_EXE
#   (an ORBELIN ending in .exe runs under wine; EXTRACT_EXE is the built extractor and
#   FOREIGN_EXE another program of the build, for what stamp accepts and refuses; a write
#   onto a full disk needs the small disk that ORBELIN_SMALL_DISK names, the archives of the
#   projects are those of the folder ORBELIN_TEST_ARCHIVES names)
set -u
source "$(dirname "${BASH_SOURCE[0]}")/run-orbelin.sh"
orbelin_path=$(realpath "$1")
fixtures=$(realpath "$2")
extractor=$3
foreign=$4
for program in "$extractor" "$foreign"; do
    [[ -f $program ]] || { echo "FAIL: no $program: build the Windows programs first (scripts/build.sh)"; exit 1; }
done
: "${ORBELIN_SMALL_DISK:?names no small disk (ctest mounts one)}"
archives=${ORBELIN_TEST_ARCHIVES:?names no folder of test archives (the build decodes them)}
work=$(mktemp -d)
trap 'mountpoint -q "$work/readonly" && umount "$work/readonly"; rm -rf "$work"' EXIT
cp "$fixtures"/* "$work"/
cd "$work" || exit 1

expect_output_file() { # name expected-file
    expect_status "$1" 0
    [[ $out == "$(cat "$2")" ]] || fail "$1: output differs from $2:"$'\n'"$out"
}
expect_error() { # name status text-in-message
    expect_status "$1" "$2"
    [[ $(wc -l <stderr) == 1 ]] || fail "$1: expected one line on stderr, got: $err"
    [[ $err == *"$3"* ]] || fail "$1: message does not mention '$3': $err"
}

# show
run show example.dat;                          expect_output_file "show example" example.editor.txt
run show --as editor edge.dat;                 expect_output_file "show edge as editor" edge.editor.txt
run show --as extractor edge.dat;              expect_output_file "show edge as extractor" edge.extractor.txt
run show --json edge.dat;                      expect_output_file "show --json edge" edge.editor.json
run show --json --as extractor edge.dat;       expect_output_file "show --json edge as extractor" edge.extractor.json
run show missing.dat;                          expect_error "show a missing file" 1 "missing.dat"

# checksum
printf 'abc' >abc.dat; : >empty.dat
run checksum abc.dat;     expect_status "checksum abc" 0;   [[ $out == 297 ]] || fail "checksum abc: $out"
run checksum empty.dat;   expect_status "checksum empty" 0; [[ $out == 0 ]] || fail "checksum empty: $out"
run checksum example.dat; expect_status "checksum example" 0
[[ $out == 14896 ]] || fail "checksum example: $out"
run checksum missing.dat; expect_error "checksum of a missing file" 1 "missing.dat"

# stamp: only bytes 656 to 659 change, and --show reads them back
cp "$extractor" extract.exe; cp extract.exe original.exe
size=$(stat -c %s extract.exe)
run stamp extract.exe abc.dat; expect_status "stamp" 0
changed=$(cmp -l original.exe extract.exe | awk '$1 < 657 || $1 > 660' | wc -l)
[[ $changed == 0 && $(stat -c %s extract.exe) == "$size" ]] || fail "stamp changed more than bytes 656 to 659"
[[ $(od -An -tx1 -j656 -N4 extract.exe | tr -d ' ') == 29010000 ]] || fail "stamp bytes are not 29 01 00 00"
run stamp --show extract.exe; expect_status "stamp --show" 0; [[ $out == 297 ]] || fail "stamp --show: $out"
head -c 659 /dev/urandom >short.exe
run stamp --show short.exe;    expect_error "stamp --show of a short file" 1 "short.exe"
cp extract.exe before.exe
run stamp extract.exe missing.dat; expect_error "stamp for a missing data file" 1 "missing.dat"
cmp -s extract.exe before.exe || fail "a failed stamp changed the executable"

# stamp refuses, and leaves as it was, every EXE that is not an extractor.
patch_bytes() { # file offset hex-bytes...
    local file=$1 offset=$2; shift 2
    printf "$(printf '\\x%s' "$@")" | dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
}
pe=$(od -An -tu4 -j60 -N4 "$extractor" | tr -d ' ')
cp "$extractor" pe64.exe; patch_bytes pe64.exe $((pe + 4)) 64 86; patch_bytes pe64.exe $((pe + 24)) 0b 02
cp "$extractor" crowded.exe; patch_bytes crowded.exe $((pe + 6)) 08 00 # a section table past byte 656
cp "$extractor" unmarked.exe # the mark's resource renamed
mark=$(grep -obUaP 'O\x00R\x00B\x00E\x00L\x00I\x00N\x00_\x00E\x00X\x00T\x00R\x00A\x00C\x00T\x00O\x00R' unmarked.exe | head -n 1 | cut -d: -f1)
[[ -n $mark ]] || fail "no extractor mark found in $extractor"
patch_bytes unmarked.exe $((mark + 32)) 53 # ...ACTOS
cp "$foreign" foreign.exe
head -c 2000 /dev/urandom | base64 >notes.txt
cat example.dat example.dat example.dat >data.dat # more than 660 bytes, as a stamp would need
# name | arguments | exit status | the message holds
stamp_cases=(
    "text file|notes.txt abc.dat|1|notes.txt is not a program"
    "data file given as EXE|data.dat extract.exe|1|data.dat is not a program"
    "64-bit program|pe64.exe abc.dat|1|pe64.exe is not a 32-bit x86 program"
    "64-bit program, forced|--force pe64.exe abc.dat|1|pe64.exe is not a 32-bit x86 program"
    "no free header bytes, forced|--force crowded.exe abc.dat|1|crowded.exe has no free header bytes 656 to 659"
    "another program of ours|foreign.exe abc.dat|1|foreign.exe "
    "a program without the mark|unmarked.exe abc.dat|1|unmarked.exe is not an Orbelin extractor"
    "a program without the mark, forced|--force unmarked.exe abc.dat|0|"
    "our extractor|extract.exe abc.dat|0|"
)
for row in "${stamp_cases[@]}"; do
    IFS='|' read -r name arguments expected text <<<"$row"
    file=$(awk '{print $(NF-1)}' <<<"$arguments")
    cp "$file" before-stamp
    # shellcheck disable=SC2086
    run stamp $arguments
    if [[ $expected == 0 ]]; then
        expect_status "stamp: $name" 0
        [[ $(cmp -l before-stamp "$file" | awk '$1 < 657 || $1 > 660' | wc -l) == 0 ]] || fail "stamp: $name: more than the stamp changed"
    else
        expect_error "stamp: $name" 1 "$text"
        cmp -s before-stamp "$file" || fail "stamp: $name: the refused file was changed"
    fi
done

# write
run write out.dat <example.json; expect_status "write example" 0
cmp -s out.dat example.dat || fail "write example: out.dat differs from example.dat"
echo '{"tabs":[{"TabName":"G\u00e4me\u0099"}]}' | run write latin.dat; expect_status "write bytes" 0
run show --json latin.dat
[[ $out == *'"TabName":"G\u00e4me\u0099"'* ]] || fail "bytes 0x80 to 0xFF do not come back: $out"
[[ $(head -c 36 latin.dat | tail -c 6 | od -An -tx1 | tr -d ' ') == 2a47e46d6599 ]] || fail "write: bytes not stored as such"

echo 'kept' >kept.dat
refuse() { # name json field-or-problem
    run write kept.dat <<<"$2"; expect_error "$1" 1 "$3"
    [[ $(cat kept.dat) == kept ]] || fail "$1: the file was written"
    run write new.dat <<<"$2"
    [[ ! -e new.dat ]] || fail "$1: a file was created"
}
refuse "carriage return" '{"tabs":[{"TabName":"A"},{"CompFile":"a\rb"}]}' "tabs[1].CompFile holds a carriage return"
refuse "byte 26" '{"buttons":[{"ButtonRun":"x\u001a"}]}' "buttons[0].ButtonRun holds byte 26"
refuse "CR in DefaultDir" '{"DefaultDir":"\r"}' "DefaultDir holds a carriage return"
refuse "character above U+00FF" '{"tabs":[{"IconFile":"\u20ac"}]}' "tabs[0].IconFile"
refuse "four buttons" '{"buttons":[{},{},{},{}]}' "buttons has 4 entries"
refuse "unknown field" '{"tabs":[{"Tabname":"A"}]}' '"Tabname"'
refuse "not a string" '{"DefaultDir":5}' "DefaultDir is not a string"
refuse "not JSON" '{"tabs":' "not valid JSON"
run write nofolder/out.dat <example.json; expect_error "write into a missing folder" 1 "nofolder/out.dat"
run write - <example.json; expect_status "write to standard output" 0
cmp -s stdout example.dat || fail "write -: standard output differs from example.dat"
[[ ! -e ./- ]] || fail "write -: wrote a file named -"

# write onto a full disk keeps the old file whole, and nothing beside it
disk="$ORBELIN_SMALL_DISK/cli"
rm -rf "$disk"; mkdir "$disk" || fail "no small disk at $ORBELIN_SMALL_DISK"
run write "$disk/out.dat" <example.json; expect_status "write onto the small disk" 0
dd if=/dev/zero of="$disk/filler" bs=512 status=none 2>/dev/null
printf '{"tabs":[%s{"TabName":"last"}]}' "$(for i in $(seq 199); do printf '{"TabName":"tab %d","CompFile":"archive %d"},' "$i" "$i"; done)" >many.json
run write "$disk/out.dat" <many.json; expect_error "write onto a full disk" 1 "Disk full"
cmp -s "$disk/out.dat" example.dat || fail "write onto a full disk: the old file was not kept"
[[ $(ls "$disk" | tr '\n' ' ') == "filler out.dat " ]] || fail "write onto a full disk left $(ls "$disk")"
rm -rf "$disk"

# a folder where a file is expected
mkdir folder.dat
run show folder.dat;     expect_error "show a folder" 1 "folder.dat: cannot open for reading (Is a folder)"
run checksum folder.dat; expect_error "checksum of a folder" 1 "folder.dat: cannot open for reading (Is a folder)"
run write folder.dat <example.json; expect_error "write onto a folder" 1 "folder.dat: cannot write (Is a folder)"

# every command's --help is its usage
for command in show checksum stamp write export check; do
    run "$command" --help; expect_status "$command --help" 0
    usages=$(grep -c '^\(usage:\|      \) orbelin ' <<<"$out")
    [[ $out == "usage: orbelin $command "* && $usages == $([[ $command == stamp ]] && echo 2 || echo 1) ]] ||
        fail "$command --help printed: $out"
done

# export: programs and icons in from/, the CD root in cd/ (a full path, the same text under wine)
# with the project's archives and program
mkdir -p from/icons cd/Data
head -c 4096 /dev/urandom >from/extract.exe
for name in unace.exe pkunzip.exe unrar32.exe autorun.ico; do echo "$name stand-in" >from/$name; done
echo "tab icon" >from/icons/Tab.ico
# The check reads the archives as the unpacking program does: these are real ones.
game_rar=$archives/test_read_format_rar_windows.rar
cp "$game_rar" cd/Data/Game.rar
cp "$archives/test_read_format_7zip_copy.7z" cd/Data/Other.zip
echo Setup.exe >cd/Setup.exe
cd_root="$work/cd"
# A project whose second tab has the archive $1 (JSON-escaped).
write_project() {
    printf '{"tabs":[{"TabName":"Game","CompType":"RAR","CompFile":"%s\\\\Data\\\\Game.rar","IconFile":"icons\\\\Tab.ico"},
              {"TabName":"Other","CompType":"ZIP","CompFile":"%s"}],
             "buttons":[{"ButtonName":"Setup","ButtonRun":"%s\\\\Setup.exe /s"}],"DefaultDir":"c:\\\\games"}' \
        "$cd_root" "$1" "$cd_root" | run write project.obq
}
crlf() { printf '%s\r\n' "$@"; }
separator=----------------------------
expect_no_layout() { # name
    [[ $(ls -A cd | tr '\n' ' ') == "Data Setup.exe " ]] || fail "$1: the CD root holds $(ls -A cd)"
}
clear_layout() { rm -rf cd/autorun cd/autorun.inf; }
expect_stamped_extractor() { # name
    local changed checksum
    changed=$(cmp -l from/extract.exe cd/autorun/autorun.exe | awk '$1 < 657 || $1 > 660' | wc -l)
    [[ $changed == 0 && $(stat -c %s cd/autorun/autorun.exe) == 4096 ]] || fail "$1: autorun.exe is no copy of extract.exe"
    run checksum cd/autorun/extract.dat; checksum=$out
    run stamp --show cd/autorun/autorun.exe; [[ $out == "$checksum" ]] || fail "$1: stamp $out, checksum $checksum"
}

write_project '\\Data\\Other.zip'
run export missing.obq "$cd_root" --from from; expect_error "export a missing project" 1 "missing.obq"
expect_no_layout "export a missing project"
run export project.obq "$work/nocd" --from from; expect_error "export into a missing CD root" 1 "nocd"
[[ ! -e nocd ]] || fail "export into a missing CD root: created it"
run export project.obq "$cd_root" --from cd; expect_error "export without extract.exe" 1 "extract.exe"
expect_no_layout "export without extract.exe"

run export project.obq "$cd_root" --from from; expect_status "export" 0
[[ -z $err ]] || fail "export: unexpected stderr: $err"
[[ $(sed 's/.*[\\/]//' <<<"$out" | tr '\n' ' ') == "TAB.ICO extract.dat autorun.exe unace.exe pkunzip.exe unrar32.exe autorun.ico autorun.inf " ]] ||
    fail "export: printed $out"
cmp -s cd/autorun.inf <(crlf '[AUTORUN]' 'open=AUTORUN\AUTORUN.EXE' 'icon=AUTORUN\AUTORUN.ICO') || fail "export: autorun.inf"
cmp -s cd/autorun/extract.dat <(crlf $separator '*Game' '..\DATA\GAME.RAR' RAR '>TAB.ICO<' $separator \
    '*Other' '\Data\Other.zip' ZIP $separator '@Setup' '..\SETUP.EXE /S' $separator '$c:\games' $separator) ||
    fail "export: extract.dat is"$'\n'"$(cat -A cd/autorun/extract.dat)"
expect_stamped_extractor "export"
for name in unace.exe pkunzip.exe unrar32.exe autorun.ico; do
    cmp -s from/$name cd/autorun/$name || fail "export: $name not copied"
done
cmp -s from/icons/Tab.ico cd/autorun/TAB.ICO || fail "export: tab icon not copied as TAB.ICO"
[[ ! -e cd/autorun/autorun.dat ]] || fail "export: autorun.dat left"

clear_layout
write_project 'C:\\Archives\\Game.rar'
run export project.obq "$cd_root" --from from; expect_status "export a drive path outside" 1
[[ $err == *'C:\Archives\Game.rar'*$'\n'*"cancelled"* ]] || fail "export a drive path outside: stderr $err"
expect_no_layout "export a drive path outside"
run export --yes project.obq "$cd_root" --from from; expect_status "export --yes" 0
# the check's finding (no such archive here) and the link
[[ $(wc -l <stderr) == 2 && $err == *'C:\Archives\Game.rar: Tab "Other": archive not found'* &&
   $err == *'C:\Archives\Game.rar lies outside the CD root'* ]] || fail "export --yes: stderr $err"
grep -q $'^C:\\\\Archives\\\\Game.rar\r$' cd/autorun/extract.dat || fail "export --yes: the path is not kept"

mv from/unrar32.exe unrar32.exe
run export project.obq "$cd_root" --from from --yes; expect_status "export without unrar32.exe" 1
[[ $err == *"cd"?"autorun"?"unrar32.exe"* && $err != *"unace.exe"* ]] || fail "export without unrar32.exe: stderr $err"
[[ $out == *"autorun.inf"* && -e cd/autorun.inf && -e cd/autorun/autorun.exe ]] || fail "export without unrar32.exe: no layout"
mv unrar32.exe from/

# Without --from the programs come from the tool's own folder.
cp "$orbelin_path" from/
clear_layout
orbelin_path="$work/from/$(basename "$orbelin_path")" run export --yes project.obq "$cd_root"
expect_status "export from the tool's folder" 0
expect_stamped_extractor "export from the tool's folder"
cmp -s from/unace.exe cd/autorun/unace.exe || fail "export from the tool's folder: no unace.exe"

# DIR is CDROOT/autorun named otherwise than the export names it, with a tab icon from
# there: every file of the user's stays as it was.
clear_layout; mkdir -p cd/autorun kept
for name in extract.exe unace.exe pkunzip.exe unrar32.exe autorun.ico; do
    cp from/$name cd/autorun/$name; cp from/$name kept/$name
done
echo '{"tabs":[{"TabName":"Game","CompType":"RAR","CompFile":"game.rar","IconFile":"autorun.ico"}]}' | run write own.obq
if [[ $orbelin_path == *.exe ]]; then
    dir="Z:${work//\//\\}\\cd\\autorun\\" # against the Unix path of the CD root
else
    dir=./cd/autorun
fi
run export own.obq "$cd_root" --from "$dir"; expect_status "export into DIR itself" 0
for name in extract.exe unace.exe pkunzip.exe unrar32.exe autorun.ico; do
    cmp -s kept/$name cd/autorun/$name || fail "export into DIR itself: $name changed"
done
[[ $(ls cd/autorun | tr '\n' ' ') == "autorun.exe autorun.ico extract.dat extract.exe pkunzip.exe unace.exe unrar32.exe " ]] ||
    fail "export into DIR itself left $(ls cd/autorun)"

# the check before export: alone, and as the export's warnings, which --strict makes a failure
clear_layout
write_project '\\Data\\Other.zip'
run check project.obq "$cd_root" --from from; expect_status "check a sound project" 0
[[ -z $out && -z $err ]] || fail "check a sound project: $out $err"
echo '{"tabs":[{"TabName":"Game","CompType":"7Z","CompFile":"\\Data\\Lost.rar"}],
       "buttons":[{"ButtonName":"Setup","ButtonRun":"..\\Missing.exe /s"},{"ButtonName":"Notes","ButtonRun":"notepad x.txt"}]}' |
    run write findings.obq
run check findings.obq "$cd_root" --from from; expect_status "check findings" 1
expected_findings=(
    "\\Data\\Lost.rar: Tab \"Game\": archive not found at $cd_root\\Data\\Lost.rar"
    "\\Data\\Lost.rar: Tab \"Game\": the compression type \"7Z\" starts no unpacking program (the extractor takes RAR, ACE or ZIP, by the first three letters)"
    "..\\Missing.exe /s: Extra button \"Setup\": file to launch not found at $cd_root\\Missing.exe")
[[ $out == "$(printf '%s\n' "${expected_findings[@]}")" ]] || fail "check findings: printed"$'\n'"$out"
echo '{"tabs":[{"TabName":"Game","CompType":"RAR","CompFile":"Lost.rar"}]}' | run write testrun.obq
run check testrun.obq --from from; expect_status "check as the test run" 1
[[ $out == 'Lost.rar: Tab "Game": archive not found at '*"from"?"Lost.rar" ]] || fail "check as the test run: $out"
echo '{}' | run write notab.obq
run check notab.obq "$cd_root" --from from; expect_status "check without a tab" 1
[[ $out == 'No tab: the extractor will only show "You must have at least 1 tab to run the extractor" and end' ]] ||
    fail "check without a tab: $out"
run export findings.obq "$cd_root" --from from; expect_status "export despite findings" 0
[[ $(grep -c '^orbelin: warning: ' stderr) == 3 && $err == *"Lost.rar: Tab \"Game\": archive not found"* ]] ||
    fail "export despite findings: stderr $err"
[[ -e cd/autorun.inf && -e cd/autorun/autorun.exe ]] || fail "export despite findings: no layout"
run export --strict notab.obq "$cd_root" --from from; expect_status "export --strict without a tab" 1
[[ -e cd/autorun.inf && -e cd/autorun/autorun.exe ]] || fail "export --strict without a tab: no layout"
run export --strict project.obq "$cd_root" --from from; expect_status "export --strict of a sound project" 0
write_project 'C:\\Archives\\Game.rar'
run export --strict project.obq "$cd_root" --from from --yes; expect_status "export --strict --yes of a drive path" 1

# the archives' content: read as the unpacking program reads it, and with --test decoded whole
# (a stored file whose data no longer match their CRC, which only decoding finds)
clear_layout
python3 - cd/Data/Damaged.zip <<'PYTHON'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as archive:
    archive.writestr("a.txt", "hello, world")
data = open(sys.argv[1], "rb").read()
open(sys.argv[1], "wb").write(data.replace(b"hello, world", b"jello, world", 1))
PYTHON
echo 'not an archive' >cd/Data/Notes.rar
echo '{"tabs":[{"TabName":"Game","CompType":"RAR","CompFile":"\\Data\\Game.rar"},
               {"TabName":"Damaged","CompType":"ZIP","CompFile":"\\Data\\Damaged.zip"}]}' | run write damaged.obq
run check damaged.obq "$cd_root" --from from; expect_status "check a damaged archive without --test" 0
[[ -z $out && -z $err ]] || fail "check a damaged archive without --test: $out $err"
run check damaged.obq "$cd_root" --from from --test; expect_status "check --test" 1
[[ $out == '\Data\Damaged.zip: Tab "Damaged": The archive is damaged: a.txt in Damaged.zip could not be read (ZIP bad CRC: '*')' ]] ||
    fail "check --test: printed $out"
[[ $err == "orbelin: testing $cd_root"?"Data"?"Game.rar (1 of 2)"$'\n'"orbelin: testing $cd_root"?"Data"?"Damaged.zip (2 of 2)" ]] ||
    fail "check --test: progress $err"
run export --test --strict damaged.obq "$cd_root" --from from; expect_status "export --test --strict" 1
[[ $err == *'orbelin: warning: \Data\Damaged.zip: Tab "Damaged": The archive is damaged: a.txt'* ]] ||
    fail "export --test --strict: stderr $err"
echo '{"tabs":[{"TabName":"Notes","CompType":"RAR","CompFile":"\\Data\\Notes.rar"}]}' | run write notes.obq
run check notes.obq "$cd_root" --from from; expect_status "check a file that is no archive" 1
[[ $out == '\Data\Notes.rar: Tab "Notes": Notes.rar is not an archive this program can unpack (ZIP, RAR, ACE, 7z, CAB), or it is damaged' ]] ||
    fail "check a file that is no archive: $out"
rm cd/Data/Damaged.zip cd/Data/Notes.rar

# the real cause of a stop, before anything is written (of a project the check passes)
echo '{"tabs":[{"TabName":"Game","CompType":"RAR","CompFile":"\\game.rar"}]}' | run write root.obq
clear_layout; echo "a file of the user's" >cd/autorun; cp "$game_rar" cd/game.rar
run export root.obq "$cd_root" --from from; expect_error "export with a file named autorun" 1 "autorun: cannot create the folder (File exists)"
mkdir readonly # a CD root that cannot be written, as a recorded CD
cp "$game_rar" readonly/game.rar
if mount --bind readonly readonly && mount -o remount,ro,bind readonly; then
    run export root.obq "$work/readonly" --from from
    expect_error "export into a read-only CD root" 1 "autorun: cannot create the folder (File access denied)"
    umount readonly
else
    fail "cannot mount a read-only folder (the test runs as root)"
fi
rm cd/autorun; mkdir -p cd/autorun/extract.dat
run export own.obq "$cd_root" --from from; expect_error "export onto a folder extract.dat" 1 "extract.dat: cannot be written (Is a folder)"
[[ $(ls -A cd/autorun) == extract.dat ]] || fail "export onto a folder extract.dat wrote $(ls -A cd/autorun)"

# usage errors
for args in "" "bogus" "show" "show --as" "show --as setup edge.dat" "show --bogus edge.dat" \
            "show a.dat b.dat" "checksum" "checksum a b" "stamp extract.exe" "stamp --show" "stamp --bogus a b" \
            "stamp --force --show extract.exe" "write" \
            "export" "export project.obq" "export a b c" "export project.obq cd --from" "export --bogus project.obq cd" \
            "check" "check a b c" "check project.obq --from"; do
    # shellcheck disable=SC2086
    run $args </dev/null; expect_status "usage: orbelin $args" 2
done
run export project.obq ""; expect_status "usage: orbelin export with an empty CD root" 2
run --help; expect_status "--help" 0; [[ $out == *"U+0080 to U+00FF"* ]] || fail "--help does not tell the byte convention"

if ((failures)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "all orbelin command-line tests passed"
