// The test writer from the command line:
//   ace_encode [--solid] [--volume-size BYTES] [--dictionary BITS] [--mode lz77|exe|sound]
//              OUT.ACE FILE...
//       an ACE 2.0 archive of the files (named by their file names, dated by their
//       modification times), LZ77 throughout unless a mode is named (exe: EXE with 32-bit
//       operands; sound: SOUND for 16-bit stereo), with a dictionary of 2^BITS bytes (16);
//       a volume set is written as OUT.ACE, OUT.C00, OUT.C01, ...
//   ace_encode --corpus FOLDER
//       the fuzzer's seeds: small archives that reach every part of the format (a volume
//       set's volumes joined by "VOLUME>>", as the fuzz target splits them)
//   ace_encode --cases FOLDER
//       the unpacking program's cases: each archive (NAME.ACE, its volumes NAME.C00 ...) and
//       beside it the folder NAME with the files that installing it must give, dated as
//       the archive dates them
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "AceTestData.h"
#include "AceTestEncoder.h"

using namespace acetest;
using namespace acetest::data;

namespace {

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ACE's DOS times (local time, two-second steps) from and for the files of the host.
std::uint32_t DosTime(std::time_t time)
{
    const std::tm local = *std::localtime(&time);
    return std::uint32_t(local.tm_year - 80) << 25 | std::uint32_t(local.tm_mon + 1) << 21 |
           std::uint32_t(local.tm_mday) << 16 | std::uint32_t(local.tm_hour) << 11 | std::uint32_t(local.tm_min) << 5 |
           std::uint32_t(local.tm_sec / 2);
}

std::time_t FromDosTime(std::uint32_t dosTime)
{
    std::tm local{};
    local.tm_year = int(dosTime >> 25) + 80;
    local.tm_mon = int(dosTime >> 21 & 15) - 1;
    local.tm_mday = int(dosTime >> 16 & 31);
    local.tm_hour = int(dosTime >> 11 & 31);
    local.tm_min = int(dosTime >> 5 & 63);
    local.tm_sec = int(dosTime & 31) * 2;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

std::time_t ModificationTime(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        throw std::runtime_error("cannot read " + path);
    return info.st_mtime;
}

std::vector<Segment> ModeSegments(const std::string& mode)
{
    if (mode == "lz77")
        return {};
    if (mode == "exe")
        return {Exe(0, 1)};
    if (mode == "sound")
        return {Mode(5, 0)};
    throw std::runtime_error("unknown mode " + mode);
}

// OUT.ACE, OUT.C00, OUT.C01, ... in the letter case of OUT's last letter.
void WriteVolumes(const std::string& out, const std::vector<Bytes>& volumes)
{
    const std::string stem = out.substr(0, out.find_last_of('.'));
    const bool lower = !out.empty() && std::islower(static_cast<unsigned char>(out.back()));
    for (std::size_t v = 0; v < volumes.size(); ++v) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, lower ? ".c%02zu" : ".C%02zu", v - 1);
        WriteFile(v == 0 ? out : stem + suffix, volumes[v]);
    }
}

void WriteSeed(const std::string& folder, const std::string& name, const Archive& archive)
{
    Bytes joined;
    const std::string marker = "VOLUME>>";
    for (const Bytes& volume : WriteArchive(archive)) {
        if (!joined.empty())
            joined.insert(joined.end(), marker.begin(), marker.end());
        joined.insert(joined.end(), volume.begin(), volume.end());
    }
    WriteFile(folder + "/" + name, joined);
}

void WriteCorpus(const std::string& folder)
{
    Archive stored;
    stored.entries = {Folder("DIR"), File("DIR\\A.TXT", Text(500, 1), Method::Stored),
                      File("EMPTY", {}, Method::Stored)};
    WriteSeed(folder, "stored", stored);

    Archive lz;
    lz.entries = {File("TEXT.TXT", Text(6000, 2), Method::Lz77)};
    lz.entries[0].dictionaryBits = 10;
    lz.options.blockSymbols = 200;
    WriteSeed(folder, "lz77-small-blocks", lz);

    Archive clamped;
    clamped.entries = {File("TEXT.TXT", Join({Text(3000, 3), Noise(500, 4), Text(1000, 3)}))};
    clamped.options.clampWidthCount = true;
    WriteSeed(folder, "clamped-width-counts", clamped);

    Archive modes;
    const Bytes pic = Picture(60, 20, 5);
    modes.entries = {
        File("MODES.DAT",
             Join({Text(1500, 6), Machine(1500, 7), Audio(500, 2, 2, 8), Audio(500, 1, 2, 9), pic, Text(500, 10)}),
             Method::Blocked,
             {Mode(0, 1500), Exe(700, 1), Exe(800, 0), Delta(2000, 4, 400, 100), Mode(4, 1000), Pic(pic.size(), 60, 3),
              Mode(0, 0)})};
    WriteSeed(folder, "every-mode", modes);

    Archive sound;
    sound.entries = {File("S3.RAW", Audio(2000, 1, 1, 11), Method::Blocked, {Mode(3, 0)}),
                     File("S5.RAW", Audio(600, 2, 2, 12), Method::Blocked, {Mode(5, 1200), Mode(6, 0)})};
    WriteSeed(folder, "sound", sound);

    Archive solid;
    const Bytes text = Text(3000, 13);
    solid.entries = {File("A.TXT", text), File("B.BIN", Noise(200, 14), Method::Stored),
                     File("C.TXT", Join({Text(100, 15), text}))};
    solid.solid = true;
    WriteSeed(folder, "solid", solid);

    Archive volumes;
    volumes.entries = {File("ONE.TXT", Text(5000, 16)), File("TWO.TXT", Text(2000, 17))};
    volumes.volumeSize = 2000;
    WriteSeed(folder, "volumes", volumes);

    Archive extras;
    extras.entries = {File("READ.ME", Text(800, 18), Method::Lz77)};
    extras.program = Join({Noise(300, 19), {'*', '*', 'A', 'C', 'E', '*', '*'}, Noise(50, 20)});
    extras.comment = "comment";
    extras.advert = "advert";
    extras.entries[0].comment = "file comment";
    extras.entries[0].security = Noise(20, 21);
    extras.sizes64 = true;
    extras.recovery = true;
    WriteSeed(folder, "sfx-comments-64bit-recovery", extras);

    Archive encrypted;
    encrypted.entries = {File("OPEN.TXT", Text(300, 22)), File("SECRET.TXT", Text(300, 23)),
                         File("AFTER.TXT", Text(300, 24))};
    encrypted.entries[1].encrypted = true;
    encrypted.solid = true;
    WriteSeed(folder, "encrypted-in-solid", encrypted);
}

// The archive as NAME.ACE in folder, and in folder/NAME the entries that installing it
// gives (all but those named in left), dated as the archive dates them.
void WriteCase(const std::string& folder, const std::string& name, const Archive& archive,
               const std::vector<std::string>& left = {})
{
    WriteVolumes(folder + "/" + name + (archive.program.empty() ? ".ACE" : ".EXE"), WriteArchive(archive));
    const std::filesystem::path tree = std::filesystem::path(folder) / name;
    std::filesystem::remove_all(tree);
    std::filesystem::create_directories(tree);
    for (const Entry& entry : archive.entries) {
        if (std::find(left.begin(), left.end(), entry.name) != left.end())
            continue;
        std::string relative = entry.name;
        std::replace(relative.begin(), relative.end(), '\\', '/');
        const std::filesystem::path path = tree / relative;
        if (entry.folder) {
            std::filesystem::create_directories(path);
            continue;
        }
        std::filesystem::create_directories(path.parent_path());
        WriteFile(path.string(), entry.data);
        const utimbuf times{FromDosTime(entry.dosTime), FromDosTime(entry.dosTime)};
        utime(path.c_str(), &times);
    }
}

void WriteCases(const std::string& folder)
{
    std::filesystem::create_directories(folder);

    Archive stored;
    stored.entries = {Folder("DOCS"), File("DOCS\\README.TXT", Text(3000, 1), Method::Stored),
                      File("NOISE.BIN", Noise(5000, 2), Method::Stored), File("ZERO.BIN", {}, Method::Stored),
                      Folder("EMPTY")};
    WriteCase(folder, "STORED", stored);

    // ACE 1.0: LZ77 alone.
    Archive lz;
    lz.entries = {File("TEXT.TXT", Text(300000, 3), Method::Lz77), File("CODE.BIN", Machine(100000, 4), Method::Lz77)};
    lz.entries[0].dictionaryBits = 20;
    WriteCase(folder, "LZ77", lz);

    // ACE 2.0: each mode in a file of its own, and one file that changes between them all.
    Archive modes;
    const Bytes picture = Picture(300, 200, 5);
    modes.entries = {
        File("CODE.EXE", Machine(60000, 6), Method::Blocked, {Exe(0, 1)}),
        File("TABLE.DAT", Audio(10000, 2, 2, 7), Method::Blocked, {Delta(0, 4, 4000)}),
        File("MONO.RAW", Audio(20000, 1, 1, 8), Method::Blocked, {Mode(3, 0)}),
        File("STEREO.RAW", Audio(20000, 2, 2, 9), Method::Blocked, {Mode(4, 0)}),
        File("THREE.RAW", Audio(10000, 3, 1, 10), Method::Blocked, {Mode(5, 0)}),
        File("THREE-B.RAW", Audio(10000, 3, 1, 11), Method::Blocked, {Mode(6, 0)}),
        File("PICTURE.RAW", picture, Method::Blocked, {Pic(0, 300, 3)}),
        File("MIXED.DAT", Join({Text(5000, 12), Machine(5000, 13), Audio(2000, 2, 2, 14), Picture(100, 30, 15)}),
             Method::Blocked, {Mode(0, 5000), Exe(5000, 0), Delta(4000, 2, 2000), Mode(4, 4000), Pic(0, 100, 1)})};
    WriteCase(folder, "MODES", modes);

    // Solid: the third file repeats the first, across the stored one between them.
    Archive solid;
    const Bytes text = Text(30000, 16);
    solid.entries = {File("A.TXT", text), File("B.BIN", Noise(2000, 17), Method::Stored),
                     File("C.TXT", Join({Text(1000, 18), text}))};
    solid.solid = true;
    WriteCase(folder, "SOLID", solid);

    // Files cut between volumes: the noise spans several of them.
    Archive volumes;
    volumes.entries = {File("ONE.TXT", Text(60000, 19)), File("TWO.BIN", Noise(70000, 20)),
                       File("THREE.TXT", Text(20000, 21))};
    volumes.volumeSize = 30000;
    WriteCase(folder, "VOLUMES", volumes);

    Archive secret;
    secret.entries = {File("OPEN.TXT", Text(2000, 22)), File("SECRET.TXT", Text(2000, 23)),
                      File("AFTER.TXT", Text(2000, 24))};
    secret.entries[1].encrypted = true;
    WriteCase(folder, "SECRET", secret, {"SECRET.TXT"});

    // One byte of the second file's stored data changed: its CRC fails.
    Archive damaged;
    damaged.entries = {File("GOOD.TXT", Text(5000, 25)), File("BAD.TXT", Text(20000, 26), Method::Stored)};
    WriteCase(folder, "DAMAGED", damaged, {"BAD.TXT"});
    std::vector<Bytes> bad = WriteArchive(damaged);
    bad[0][bad[0].size() - 10000] ^= 0x20;
    WriteFile(folder + "/DAMAGED.ACE", bad[0]);

    // A self-extractor: the archive behind a program of more than 64 KB.
    Archive sfx;
    sfx.entries = {File("README.TXT", Text(4000, 27))};
    sfx.program = Join({{'M', 'Z'}, Noise(70000, 28)});
    WriteCase(folder, "SFX", sfx);

    // A name in the OEM code page (437: 0x82 is "e" with an acute accent).
    Archive names;
    names.entries = {File("CAF\x82.TXT", Text(100, 29), Method::Stored)};
    WriteVolumes(folder + "/NAMES.ACE", WriteArchive(names));
}

} // namespace

int main(int argc, char** argv)
{
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        if (args.size() == 2 && args[0] == "--corpus") {
            WriteCorpus(args[1]);
            return 0;
        }
        if (args.size() == 2 && args[0] == "--cases") {
            WriteCases(args[1]);
            return 0;
        }
        Archive archive;
        unsigned dictionaryBits = 16;
        std::vector<Segment> segments;
        std::size_t n = 0;
        for (; n < args.size() && args[n].rfind("--", 0) == 0; ++n) {
            const bool valued = n + 1 < args.size();
            if (args[n] == "--solid")
                archive.solid = true;
            else if (args[n] == "--volume-size" && valued)
                archive.volumeSize = std::stoul(args[++n]);
            else if (args[n] == "--dictionary" && valued)
                dictionaryBits = unsigned(std::stoul(args[++n]));
            else if (args[n] == "--mode" && valued)
                segments = ModeSegments(args[++n]);
            else
                throw std::runtime_error("unknown option " + args[n]);
        }
        if (args.size() - n < 2) {
            std::cerr
                << "usage: ace_encode [--solid] [--volume-size BYTES] [--dictionary BITS] [--mode lz77|exe|sound]\n"
                   "                  OUT.ACE FILE...\n"
                   "       ace_encode --corpus FOLDER\n"
                   "       ace_encode --cases FOLDER\n";
            return 2;
        }
        const std::string out = args[n++];
        for (; n < args.size(); ++n) {
            Entry entry =
                File(args[n].substr(args[n].find_last_of('/') + 1), ReadFile(args[n]), Method::Blocked, segments);
            entry.dictionaryBits = dictionaryBits;
            entry.dosTime = DosTime(ModificationTime(args[n]));
            archive.entries.push_back(std::move(entry));
        }
        WriteVolumes(out, WriteArchive(archive));
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "ace_encode: " << error.what() << "\n";
        return 1;
    }
}
