// The ACE decoder's speed in MB/s of output, beside zlib's inflate on the same data:
//   ace_decoder_bench TEXT BINARIES AUDIO_MB
// TEXT and BINARIES are sample files; the audio-like samples (16-bit stereo at 44.1 kHz:
// tones under envelopes, noise, pauses) are made here. Each sample is written by the test
// writer (tests/encoders/ace) with a 4 MB dictionary, in the mode an ACE archiver would take
// for it, and read back through AceReader from memory (headers, decoding, CRC); zlib's
// inflate reads the same sample gzip-compressed at level 6 (with its CRC-32). Each time is the
// best of RUNS (3) runs.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <zlib.h>

#include "AceReader.h"
#include "AceTestEncoder.h"
#include "MemoryVolume.h"

using namespace orbelin;
using acetest::Bytes;

namespace {

// Reads a whole sample into memory, throwing if the file cannot be opened.
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes 16-bit stereo frames, 4 bytes each, from megabytes × 1,000,000 / 4 frames.
Bytes AudioLike(std::size_t megabytes)
{
    // A fixed seed, so every run of the bench measures the same audio.
    std::mt19937 random(1);
    std::normal_distribution<double> noise(0, 300);
    const std::size_t frames = megabytes * 1000000 / 4;
    Bytes out;
    out.reserve(frames * 4);
    double tone[2] = {220, 330};
    for (std::size_t f = 0; f < frames; ++f) {
        // Every 22050 frames, a half second at 44.1 kHz, each channel draws a new tone from 36
        // semitones above 110 Hz, so between 110 Hz and about 110 × 2^(35/12) ≈ 831 Hz.
        if (f % 22050 == 0)
            for (double& t : tone)
                t = 110 * std::pow(2.0, double(random() % 36) / 12);
        const double t = double(f) / 44100;
        // The envelope decays over each half second to about e^(-22049/15000) ≈ 0.23. Every
        // seventh two-second block (88200 frames) is multiplied by 0, noise included, which gives
        // a pause.
        const double envelope = (f / 88200) % 7 == 6 ? 0 : std::exp(-double(f % 22050) / 15000);
        for (int c = 0; c < 2; ++c) {
            // Each channel adds 0.4 of the other channel's tone an octave up, so the channels
            // share some content.
            const double wave = std::sin(2 * M_PI * tone[c] * t) + 0.4 * std::sin(2 * M_PI * tone[1 - c] * 2 * t);
            // 9000 × 1.4 = 12,600 at the peak, plus noise with a deviation of 300, so the clamp to
            // the 16-bit range rarely acts.
            const int sample = std::clamp(int(envelope * (9000 * wave + noise(random))), -32768, 32767);
            // Little-endian: the conversion to uint8_t keeps the low 8 bits, and the shift gives
            // the high ones.
            out.push_back(std::uint8_t(sample));
            out.push_back(std::uint8_t(sample >> 8));
        }
    }
    return out;
}

// The minimum over the runs. If runs is 0, the start value of 1e9 comes back.
double BestSeconds(int runs, const std::function<void()>& run)
{
    double best = 1e9;
    for (int n = 0; n < runs; ++n) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

std::uint64_t UnpackAce(const Bytes& archive)
{
    // Every volume index gets the same in-memory volume over the archive bytes. Names are widened
    // byte by byte, since only the data is timed.
    AceReader reader([&](unsigned) { return std::make_unique<MemoryVolume>(archive.data(), archive.size()); },
                     [](const std::string& name, NameCoding) { return std::optional<std::wstring>(std::wstring(name.begin(), name.end())); });
    std::uint64_t total = 0;
    ArchiveEntry entry;
    while (reader.NextEntry(entry)) {
        const void* data;
        std::size_t size;
        while (reader.NextBlock(data, size))
            total += size;
    }
    return total;
}

Bytes Gzip(const Bytes& data)
{
    z_stream z{};
    // Level 6, with 16 added to the 15 window bits for a gzip wrapper and trailer CRC, and memory
    // level 8.
    if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound gives room enough for the whole output, so a single Z_FINISH call must reach
    // Z_STREAM_END; otherwise it throws.
    Bytes out(deflateBound(&z, uLong(data.size())));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("deflate");
    // Trims the buffer from the bound down to the bytes actually written.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::uint64_t Gunzip(const Bytes& packed)
{
    // static, so the timed runs reuse one 256 KiB output buffer instead of allocating it each
    // time.
    static Bytes block(256 * 1024);
    z_stream z{};
    inflateInit2(&z, 15 + 16);
    z.next_in = const_cast<Bytef*>(packed.data());
    z.avail_in = uInt(packed.size());
    int status;
    do {
        z.next_out = block.data();
        z.avail_out = uInt(block.size());
        status = inflate(&z, Z_NO_FLUSH);
    } while (status == Z_OK);
    if (status != Z_STREAM_END)
        throw std::runtime_error("inflate");
    // total_out counts every byte that inflate produced across all passes, since the output buffer
    // is overwritten on each pass.
    const std::uint64_t total = z.total_out;
    inflateEnd(&z);
    return total;
}

// Builds one segment with the given mode and exeVariant set to 1. Main labels mode 2 as EXE and
// mode 5 as SOUND.
acetest::Segment Mode(unsigned mode)
{
    acetest::Segment segment;
    segment.mode = mode;
    segment.exeVariant = 1;
    return segment;
}

void Measure(const char* name, const char* how, const Bytes& data, const std::vector<acetest::Segment>& segments, int runs)
{
    acetest::Archive archive;
    acetest::Entry entry;
    entry.name = "SAMPLE";
    entry.data = data;
    // 22 bits is a 2^22 = 4,194,304-byte dictionary.
    entry.dictionaryBits = 22;
    entry.segments = segments;
    archive.entries = {entry};
    // WriteArchive gives a list of volumes; the sample fits in the first.
    const Bytes ace = acetest::WriteArchive(archive)[0];
    const Bytes gz = Gzip(data);
    const double mb = double(data.size()) / 1e6;
    std::uint64_t unpacked = 0;
    const double aceSeconds = BestSeconds(runs, [&] { unpacked = UnpackAce(ace); });
    // Checks that the ACE reader decoded the whole sample before its time is trusted.
    if (unpacked != data.size())
        throw std::runtime_error("the ACE reader gave another size");
    const double zlibSeconds = BestSeconds(runs, [&] { unpacked = Gunzip(gz); });
    // MB is millions of bytes. Speed is MB over the best seconds. The ratio is zlib's time over
    // ACE's, so 0.2 s against 0.1 s prints 2.00, meaning ACE is twice as fast.
    std::printf("%-9s %-14s %7.1f MB   ACE %5.1f %%  %7.1f MB/s   gzip -6 %5.1f %%  inflate %7.1f MB/s   ratio %.2f\n", name,
                how, mb, 100.0 * double(ace.size()) / double(data.size()), mb / aceSeconds,
                100.0 * double(gz.size()) / double(data.size()), mb / zlibSeconds, zlibSeconds / aceSeconds);
    // Flushes each line as soon as it is measured, so results show before the next, slower
    // measurement.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: ace_decoder_bench TEXT BINARIES AUDIO_MB\n");
        return 2;
    }
    try {
        // RUNS in the environment overrides the default of three runs.
        const int runs = std::getenv("RUNS") ? std::atoi(std::getenv("RUNS")) : 3;
        const Bytes text = ReadFile(argv[1]);
        const Bytes binaries = ReadFile(argv[2]);
        const Bytes audio = AudioLike(std::size_t(std::atoi(argv[3])));
        std::printf("best of %d runs; sizes packed as %% of the sample; ratio: ACE's speed over inflate's\n", runs);
        // An empty segment list is printed as plain LZ77; the EXE and SOUND rows pass one segment
        // of the matching mode.
        Measure("text", "LZ77", text, {}, runs);
        Measure("binaries", "EXE", binaries, {Mode(2)}, runs);
        Measure("binaries", "LZ77", binaries, {}, runs);
        Measure("audio", "SOUND (5)", audio, {Mode(5)}, runs);
        Measure("audio", "LZ77", audio, {}, runs);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ace_decoder_bench: %s\n", error.what());
        return 1;
    }
}
