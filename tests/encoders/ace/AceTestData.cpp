/*
 * Generates test data from a seed, the same on every run because std::mt19937's output for a seed
 * is fixed by the standard: random bytes, text from a small word list, x86-like code with relative
 * call and jump operands, interleaved tone samples, and gradient rows, plus concatenation. Text
 * and Machine build past the requested size and cut back. Audio gives exactly frames × channels ×
 * width bytes and Picture width × rows.
 */
#include "AceTestData.h"

#include <cmath>
#include <random>
#include <string>

namespace acetest::data {

Bytes Noise(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes out(size);
    for (std::uint8_t& b : out)
        b = std::uint8_t(random());
    return out;
}

Bytes Text(std::size_t size, unsigned seed)
{
    static const char* const words[] = {"the ", "archive ", "holds ", "files ", "of ",      "a ",    "game ", "and ",
                                        "its ", "data, ",   "ready ", "to ",    "install ", "from ", "CD. ",  "\r\n"};
    std::mt19937 random(seed);
    Bytes out;
    while (out.size() < size) {
        // About one word in 40 is a number below 100000; the first draw decides which, the second
        // picks.
        const std::string word = random() % 40 == 0 ? std::to_string(random() % 100000) + " " : words[random() % 16];
        out.insert(out.end(), word.begin(), word.end());
    }
    // The last word usually runs past size and is cut mid-word.
    out.resize(size);
    return out;
}

Bytes Machine(std::size_t size, unsigned seed)
{
    static const Bytes patterns[] = {{0x55, 0x8B, 0xEC}, {0x83, 0xEC, 0x10}, {0x8B, 0x45, 0x08}, {0x5D, 0xC3}, {0x50},
                                     {0x89, 0x45, 0xFC}, {0x33, 0xC0},       {0x6A, 0x00}};
    std::mt19937 random(seed);
    Bytes out;
    while (out.size() < size) {
        const unsigned kind = random() % 8;
        if (kind < 2) {
            const std::uint32_t target = std::uint32_t(random() % 4096) * 16;
            // The target is taken relative to the opcode's own offset, wrapping modulo 2^32: at
            // offset 100, a target of 160 gives 60, stored little-endian after the opcode.
            const std::uint32_t relative = target - std::uint32_t(out.size());
            out.push_back(kind == 0 ? 0xE8 : 0xE9);
            for (int k = 0; k < 4; ++k)
                out.push_back(std::uint8_t(relative >> (8 * k)));
        } else {
            const Bytes& p = patterns[random() % 8];
            out.insert(out.end(), p.begin(), p.end());
        }
    }
    out.resize(size);
    return out;
}

Bytes Audio(std::size_t frames, unsigned channels, unsigned width, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes out;
    for (std::size_t f = 0; f < frames; ++f) {
        // Frames go in groups of 700 and every fifth group is silent, e.g. frames 2800 to 3499.
        const bool silent = (f / 700) % 5 == 4;
        for (unsigned c = 0; c < channels; ++c) {
            const double t = double(f) / 22050;
            const double wave =
                std::sin(2 * 3.14159265 * (220 + 110 * c) * t) * 0.5 + std::sin(2 * 3.14159265 * 1375 * t) * 0.2;
            // The waves peak at 0.7 and the noise is −2 to 2, so 8-bit samples stay within 128 ±
            // 72 and 16-bit ones within ±14002.
            int sample = silent ? 0 : int(wave * (width == 1 ? 100 : 20000)) + int(random() % 5) - 2;
            if (width == 1) {
                out.push_back(std::uint8_t(silent ? 0x80 : 128 + sample));
            } else {
                out.push_back(std::uint8_t(sample));
                out.push_back(std::uint8_t(sample >> 8));
            }
        }
    }
    return out;
}

Bytes Picture(unsigned width, unsigned rows, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes out;
    for (unsigned y = 0; y < rows; ++y)
        for (unsigned x = 0; x < width; ++x)
            out.push_back(std::uint8_t((x * 3 + y * 2) / 4 + (x % 3) * 40 + random() % 7));
    return out;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace acetest::data
