// The test writer from the command line:
//   ace_encode [--solid] [--volume-size BYTES] OUT.ACE FILE...
//       an ACE 2.0 archive of the files (named by their file names), LZ77 throughout; a
//       volume set is written as OUT.ACE, OUT.C00, OUT.C01, ...
//   ace_encode --corpus FOLDER
//       the fuzzer's seeds: small archives that reach every part of the format (a volume
//       set's volumes joined by "VOLUME>>", as the fuzz target splits them)
#include <cctype>
#include <cstdio>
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
    stored.entries = {Folder("DIR"), File("DIR\\A.TXT", Text(500, 1), Method::Stored), File("EMPTY", {}, Method::Stored)};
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
    modes.entries = {File("MODES.DAT", Join({Text(1500, 6), Machine(1500, 7), Audio(500, 2, 2, 8), Audio(500, 1, 2, 9), pic, Text(500, 10)}),
                          Method::Blocked,
                          {Mode(0, 1500), Exe(700, 1), Exe(800, 0), Delta(2000, 4, 400, 100), Mode(4, 1000),
                           Pic(pic.size(), 60, 3), Mode(0, 0)})};
    WriteSeed(folder, "every-mode", modes);

    Archive sound;
    sound.entries = {File("S3.RAW", Audio(2000, 1, 1, 11), Method::Blocked, {Mode(3, 0)}),
                     File("S5.RAW", Audio(600, 2, 2, 12), Method::Blocked, {Mode(5, 1200), Mode(6, 0)})};
    WriteSeed(folder, "sound", sound);

    Archive solid;
    const Bytes text = Text(3000, 13);
    solid.entries = {File("A.TXT", text), File("B.BIN", Noise(200, 14), Method::Stored), File("C.TXT", Join({Text(100, 15), text}))};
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
    encrypted.entries = {File("OPEN.TXT", Text(300, 22)), File("SECRET.TXT", Text(300, 23)), File("AFTER.TXT", Text(300, 24))};
    encrypted.entries[1].encrypted = true;
    encrypted.solid = true;
    WriteSeed(folder, "encrypted-in-solid", encrypted);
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
        Archive archive;
        std::size_t n = 0;
        for (; n < args.size() && args[n].rfind("--", 0) == 0; ++n) {
            if (args[n] == "--solid")
                archive.solid = true;
            else if (args[n] == "--volume-size" && n + 1 < args.size())
                archive.volumeSize = std::stoul(args[++n]);
            else
                throw std::runtime_error("unknown option " + args[n]);
        }
        if (args.size() - n < 2) {
            std::cerr << "usage: ace_encode [--solid] [--volume-size BYTES] OUT.ACE FILE...\n"
                         "       ace_encode --corpus FOLDER\n";
            return 2;
        }
        const std::string out = args[n++];
        for (; n < args.size(); ++n)
            archive.entries.push_back(File(args[n].substr(args[n].find_last_of('/') + 1), ReadFile(args[n])));
        const std::vector<Bytes> volumes = WriteArchive(archive);
        const std::string stem = out.substr(0, out.find_last_of('.'));
        const bool lower = !out.empty() && std::islower(static_cast<unsigned char>(out.back()));
        for (std::size_t v = 0; v < volumes.size(); ++v) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, lower ? ".c%02zu" : ".C%02zu", v - 1);
            WriteFile(v == 0 ? out : stem + suffix, volumes[v]);
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "ace_encode: " << error.what() << "\n";
        return 1;
    }
}
