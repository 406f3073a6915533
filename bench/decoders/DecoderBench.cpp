// The decoders' speed in MB/s of output, natively, each on an archive of its own format held
// in memory: one table of decoders, one row each (bench/decoders.sh runs it over the samples).
//
//   decoder_bench DECODER ARCHIVE      decodes ARCHIVE again and again for at least a second;
//                                      prints the output's bytes and the fastest run's seconds
//   decoder_bench --list               the decoders
//   decoder_bench --make-audio OUT MB  audio-like samples: 16-bit stereo, tones and noise
#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "AceReader.h"
#include "MemoryVolumes.h"
#include "Rar2Reader.h"

namespace {

// Every entry's data through one of our readers; the bytes they make.
template <class Reader>
std::uint64_t DecodeWithOurReader(const std::shared_ptr<const std::string>& archive)
{
    // The volume opener serves the one in-memory archive as volume 0 and throws MissingVolume for
    // any other index. The name decoder maps each byte to one wide character, since names play no
    // part in the timing.
    Reader reader(
        [&archive](unsigned index) -> std::unique_ptr<orbelin::ByteSource> {
            if (index > 0)
                throw orbelin::ArchiveError(orbelin::ArchiveError::Kind::MissingVolume, "one volume only");
            return std::make_unique<orbelin::test::MemorySource>(archive);
        },
        [](const std::string& bytes, orbelin::NameCoding) { return std::wstring(bytes.begin(), bytes.end()); });
    // Only the sizes of the blocks are summed; every entry's blocks are drained through NextBlock
    // before the next NextEntry, so all of the data is decoded.
    std::uint64_t total = 0;
    orbelin::ArchiveEntry entry;
    while (reader.NextEntry(entry)) {
        const void* data;
        std::size_t size;
        while (reader.NextBlock(data, size))
            total += size;
    }
    return total;
}

// libarchive is given all of its formats and filters, so this one function reads any sample it
// knows. It reads straight from the string in memory, and any failure becomes an exception with
// libarchive's message.
std::uint64_t DecodeWithLibarchive(const std::shared_ptr<const std::string>& bytes)
{
    const std::string& archive = *bytes;
    // The custom deleter calls archive_read_free, so the handle is released on the throws below as
    // well as on return.
    std::unique_ptr<struct archive, int (*)(struct archive*)> a(archive_read_new(), archive_read_free);
    archive_read_support_format_all(a.get());
    archive_read_support_filter_all(a.get());
    if (archive_read_open_memory(a.get(), archive.data(), archive.size()) != ARCHIVE_OK)
        throw std::runtime_error(archive_error_string(a.get()));
    std::uint64_t total = 0;
    struct archive_entry* entry;
    int status;
    while ((status = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
        const void* data;
        std::size_t size;
        la_int64_t offset;
        // An entry's data ends with ARCHIVE_EOF. Any other status that stops the loop, a warning
        // included, is treated as an error.
        while ((status = archive_read_data_block(a.get(), &data, &size, &offset)) == ARCHIVE_OK)
            total += size;
        if (status != ARCHIVE_EOF)
            throw std::runtime_error(archive_error_string(a.get()));
    }
    // After the last header, archive_read_next_header returns ARCHIVE_EOF. Any other ending status
    // means the archive failed partway.
    if (status != ARCHIVE_EOF)
        throw std::runtime_error(archive_error_string(a.get()));
    return total;
}

// A gzip file, as one deflate stream.
std::uint64_t Inflate(const std::shared_ptr<const std::string>& bytes)
{
    const std::string& archive = *bytes;
    z_stream z{};
    // Adding 16 to the window bits makes zlib expect a gzip wrapper and check its trailer.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        throw std::runtime_error("inflateInit2");
    // A 256 KiB output buffer is reused on every pass; only the count of bytes made is kept.
    std::vector<unsigned char> out(1 << 18);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(archive.data()));
    z.avail_in = static_cast<uInt>(archive.size());
    std::uint64_t total = 0;
    int status = Z_OK;
    // Each pass refills the whole buffer. Z_OK means more is coming. Z_STREAM_END, or any error,
    // ends the loop, and the check after inflateEnd tells which of the two it was.
    while (status == Z_OK) {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        status = inflate(&z, Z_NO_FLUSH);
        // Counts what this pass produced, including the last pass, the one that returned
        // Z_STREAM_END.
        total += out.size() - z.avail_out;
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END)
        throw std::runtime_error("inflate failed");
    return total;
}

// One row: name is matched against the first argument, what is printed by --list, and decode
// returns the output's byte count.
struct Decoder {
    const char* name;
    const char* what;
    std::uint64_t (*decode)(const std::shared_ptr<const std::string>& archive);
};

const Decoder Decoders[] = {
    {"rar2", "ours: RAR 2.x (unpack version 20)", DecodeWithOurReader<orbelin::Rar2Reader>},
    {"ace", "ours: ACE 1.0 and 2.0", DecodeWithOurReader<orbelin::AceReader>},
    {"libarchive", "libarchive 3.6.2 (Debian's): RAR 4 and any other format it reads", DecodeWithLibarchive},
    {"zlib", "zlib's inflate on a gzip file", Inflate},
};

void MakeAudio(const std::string& path, std::uint64_t megabytes)
{
    // A fixed seed, so the same MB argument always writes the same file.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    std::ofstream out(path, std::ios::binary);
    // Four bytes a frame: two channels of 16 bits. MB counts millions of bytes, so 10 gives
    // 2,500,000 frames.
    const std::uint64_t frames = megabytes * 1000000 / 4;
    const double rate = 44100;
    for (std::uint64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        // A chord whose notes change every half second, an envelope, and some hiss.
        const int step = static_cast<int>(t * 2);
        // The root moves by five semitones, modulo the octave, at each half second: step 1 gives
        // 110 × 2^(5/12) ≈ 146.8 Hz, and step 3 gives 3 semitones, since 15 % 12 = 3.
        const double base = 110.0 * std::pow(2.0, (step * 5 % 12) / 12.0);
        // t * 2 - step runs from 0 to 1 over each half second, so the envelope falls from 1.0 to
        // about 0.4 + 0.6 × e^-3 ≈ 0.43.
        const double envelope = 0.4 + 0.6 * std::exp(-3.0 * (t * 2 - step));
        for (int channel = 0; channel < 2; ++channel) {
            double v = 0;
            for (int h = 1; h <= 4; ++h)
                v += std::sin(2 * M_PI * base * h * (1 + 0.003 * channel) * t) / h;
            // The harmonics sum to at most about 2.08, so the peaks stay near 12,500 plus up to
            // 300 of noise, inside the 16-bit range.
            v = v * envelope * 6000 + noise(random) * 300;
            const auto sample = static_cast<std::int16_t>(std::lround(v));
            // Little-endian: the low byte first.
            out.put(static_cast<char>(sample & 0xFF));
            out.put(static_cast<char>(sample >> 8 & 0xFF));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--list") {
        for (const Decoder& d : Decoders)
            std::cout << d.name << "\t" << d.what << "\n";
        return 0;
    }
    if (args.size() == 3 && args[0] == "--make-audio") {
        MakeAudio(args[1], std::stoull(args[2]));
        return 0;
    }
    if (args.size() != 2) {
        std::cerr << "usage: decoder_bench DECODER ARCHIVE | --list | --make-audio OUT MB\n";
        return 2;
    }
    const Decoder* decoder = nullptr;
    for (const Decoder& d : Decoders)
        if (args[0] == d.name)
            decoder = &d;
    if (!decoder) {
        std::cerr << "decoder_bench: no decoder " << args[0] << "\n";
        return 2;
    }
    // The whole archive is read before timing starts, so file reading is never counted; it is
    // shared with each run as a read-only string.
    std::ifstream in(args[1], std::ios::binary);
    const auto archive =
        std::make_shared<const std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    try {
        using Clock = std::chrono::steady_clock;
        double best = 1e9;
        double spent = 0;
        std::uint64_t bytes = 0;
        // At least three runs, then more until a second has been spent in all. The best, shortest
        // run is reported, and the byte count is taken from the last run.
        for (int run = 0; run < 3 || spent < 1.0; ++run) {
            const auto start = Clock::now();
            bytes = decoder->decode(archive);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            best = std::min(best, seconds);
            spent += seconds;
        }
        std::cout << bytes << " " << best << "\n";
    } catch (const std::exception& error) {
        std::cerr << "decoder_bench: " << args[1] << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
