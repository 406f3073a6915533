// Writes a solid RAR 4 archive of a folder's files, compressed (no free program writes RAR;
// the unpacking benchmark and the tests of solid archives need one): the files' data one
// LZ stream across the archive, each file going on in the window of the ones before it.
// The Huffman tables change every TABLES files (the closing symbol of a file says so) and
// every 4 MB within a file, so that a reader meets both a file that keeps the tables and
// one that brings new ones.
//   make-rar4-solid OUT FOLDER [TABLES]        (native: g++ -O2 make-rar4-solid.cpp -lz)
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <queue>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Main symbols: 0 to 255 are literals, 256 ends a block or a file, and 271 to 298 are the 28
// length slots used here. Then come the 60 offset slots, 17 low-offset symbols and 28 lengths.
constexpr int MainSize = 299, OffsetSize = 60, LowOffsetSize = 17, LengthSize = 28;
constexpr int TableSize = MainSize + OffsetSize + LowOffsetSize + LengthSize;
// Matches reach back less than this window, minus a 512-byte margin (see Matcher::Tokens).
constexpr std::size_t WindowSize = 4 << 20;
constexpr std::size_t ChunkSize = 4 << 20; // new tables within a file this often

// Length slot s covers encoded lengths from 3 + lengthBases[s], with lengthBits[s] extra bits. For
// example, encoded 13 falls in slot 9 (base 10, 1 bit, extra 0). The last slot reaches 224 + 31 +
// 3 = 258.
const int lengthBases[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10,  12,  14,  16,  20,
                           24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224};
const int lengthBits[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
// Offset slots code distance - 1. Distance 100 gives 99, which falls in slot 13 (base 96, 5 bits),
// with an extra value of 3.
const unsigned offsetBases[] = {
    0,       1,       2,       3,       4,       6,       8,       12,      16,      24,      32,      48,
    64,      96,      128,     192,     256,     384,     512,     768,     1024,    1536,    2048,    3072,
    4096,    6144,    8192,    12288,   16384,   24576,   32768,   49152,   65536,   98304,   131072,  196608,
    262144,  327680,  393216,  458752,  524288,  589824,  655360,  720896,  786432,  851968,  917504,  983040,
    1048576, 1310720, 1572864, 1835008, 2097152, 2359296, 2621440, 2883584, 3145728, 3407872, 3670016, 3932160};
const int offsetBits[] = {0,  0,  0,  0,  1,  1,  2,  2,  3,  3,  4,  4,  5,  5,  6,  6,  7,  7,  8,  8,
                          9,  9,  10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 16, 16, 16, 16,
                          16, 16, 16, 16, 16, 16, 16, 16, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18};

// Writes bits most significant first, packing them into bytes. A byte goes to out_ only when all 8
// of its bits are filled.
class BitWriter {
public:
    void Put(std::uint32_t value, int bits)
    {
        for (int bit = bits - 1; bit >= 0; --bit) {
            byte_ = static_cast<std::uint8_t>((byte_ << 1) | ((value >> bit) & 1));
            if (++used_ == 8)
                Flush();
        }
    }
    // Pads with zero bits up to the next byte boundary; does nothing if already aligned.
    void Align()
    {
        while (used_ != 0)
            Put(0, 1);
    }
    // Aligns, then moves the bytes out, so each writer gives its output once.
    std::string Take()
    {
        Align();
        return std::move(out_);
    }

private:
    void Flush()
    {
        out_ += static_cast<char>(byte_);
        byte_ = 0;
        used_ = 0;
    }
    std::string out_;
    std::uint8_t byte_ = 0;
    int used_ = 0;
};

// Code lengths of at most 15 bits for the symbols' counts; every symbol gets one.
std::vector<int> CodeLengths(std::vector<std::uint64_t> counts)
{
    // Adds one to every count, so every symbol gets a code. A later file may then reuse these
    // tables for symbols they never counted.
    for (auto& count : counts)
        ++count;
    for (;;) {
        struct Node {
            std::uint64_t weight;
            int index;
        };
        const auto heavier = [](const Node& a, const Node& b) { return a.weight > b.weight; };
        std::priority_queue<Node, std::vector<Node>, decltype(heavier)> queue(heavier);
        // Leaves and inner nodes share one index space: leaves take 0 to n-1, and merged nodes
        // take n onward. A root keeps parent -1.
        std::vector<int> parent(counts.size() * 2, -1);
        for (std::size_t i = 0; i < counts.size(); ++i)
            queue.push({counts[i], static_cast<int>(i)});
        int next = static_cast<int>(counts.size());
        while (queue.size() > 1) {
            const Node a = queue.top();
            queue.pop();
            const Node b = queue.top();
            queue.pop();
            parent[a.index] = parent[b.index] = next;
            queue.push({a.weight + b.weight, next++});
        }
        std::vector<int> lengths(counts.size());
        int longest = 0;
        for (std::size_t i = 0; i < counts.size(); ++i) {
            for (int node = static_cast<int>(i); parent[node] >= 0; node = parent[node])
                ++lengths[i];
            longest = std::max(longest, lengths[i]);
        }
        if (longest <= 15)
            return lengths;
        // Too deep a tree: halving the counts, while keeping each at least 1, flattens their
        // spread, and the tree is rebuilt until no code exceeds 15 bits.
        for (auto& count : counts)
            count = count / 2 + 1;
    }
}

// Canonical codes by length, then by symbol, as the reader assigns them.
std::vector<std::uint32_t> Codes(const std::vector<int>& lengths)
{
    std::vector<std::uint32_t> codes(lengths.size());
    std::uint32_t code = 0;
    // Canonical order: codes are given by length, shortest first, and by symbol within a length.
    // Lengths {2,1,2} give symbol 1 code 0, symbol 0 code 10, and symbol 2 code 11.
    for (int length = 1; length <= 15; ++length) {
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol)
            if (lengths[symbol] == length)
                codes[symbol] = code++;
        code <<= 1;
    }
    return codes;
}

struct Huffman {
    std::vector<int> lengths;
    std::vector<std::uint32_t> codes;
    // Writes the symbol's code, using exactly its length in bits.
    void Put(BitWriter& bits, int symbol) const { bits.Put(codes[symbol], lengths[symbol]); }
};

Huffman Make(const std::vector<std::uint64_t>& counts)
{
    Huffman code{CodeLengths(counts), {}};
    code.codes = Codes(code.lengths);
    return code;
}

struct Token {
    // Matches never have length 0, since the matcher needs at least 3 bytes, so 0 can mark a
    // literal.
    std::uint32_t length; // 0: a literal
    std::uint32_t value;  // the literal, or the match's distance
};

struct Tables {
    Huffman main, offset, lowOffset, length;
};

// The last slot whose base does not exceed value, found by a linear scan from slot 0.
int Slot(const unsigned* bases, int count, unsigned value)
{
    int slot = 0;
    while (slot + 1 < count && bases[slot + 1] <= value)
        ++slot;
    return slot;
}

// Same as Slot, but over lengthBases shifted by the minimum length of 3.
int LengthSlot(int encoded)
{
    int slot = 0;
    while (slot + 1 < 28 && lengthBases[slot + 1] + 3 <= encoded)
        ++slot;
    return slot;
}

// A block header: not PPMd, no table kept, the precode, then every length through it.
Tables PutTables(BitWriter& bits, const std::vector<Token>& tokens)
{
    std::vector<std::uint64_t> main(MainSize), offset(OffsetSize), low(LowOffsetSize), length(LengthSize);
    // Symbol 256 is counted once for the closing symbol that ends this chunk or file.
    main[256] += 1;
    for (const Token& t : tokens) {
        if (t.length == 0) {
            ++main[t.value];
            continue;
        }
        // A far match is written one shorter per threshold passed: length 5 at distance 0x3000 is
        // coded as 4, in slot 1, main symbol 272.
        const int encoded = static_cast<int>(t.length) - (t.value >= 0x2000) - (t.value >= 0x40000);
        ++main[271 + LengthSlot(encoded)];
        const int slot = Slot(offsetBases, OffsetSize, t.value - 1);
        ++offset[slot];
        // Only slots above 9 send their low 4 bits through the low-offset table, as PutTokens
        // does.
        if (slot > 9)
            ++low[(t.value - 1 - offsetBases[slot]) & 15];
    }
    Tables tables{Make(main), Make(offset), Make(low), Make(length)};
    std::vector<int> all;
    // The lengths are written in this order (main, offset, low offset, length), one run of 404
    // values through the precode.
    for (const Huffman* code : {&tables.main, &tables.offset, &tables.lowOffset, &tables.length})
        all.insert(all.end(), code->lengths.begin(), code->lengths.end());
    std::vector<std::uint64_t> precodeCounts(20);
    for (int value : all)
        ++precodeCounts[value];
    // Every code length is between 1 and 15, so only precode symbols 0 to 15 are counted. Symbols
    // 16 to 19 get length 0 and are never written.
    std::vector<std::uint64_t> used(precodeCounts.begin(), precodeCounts.begin() + 16);
    Huffman precode = Make(used);
    precode.lengths.resize(20, 0);
    precode.codes.resize(20, 0);
    // The block header starts on a byte boundary.
    bits.Align();
    bits.Put(0, 1); // LZ, not PPMd
    bits.Put(0, 1); // the old tables are not kept
    for (int value : precode.lengths) {
        bits.Put(static_cast<std::uint32_t>(value), 4);
        if (value == 15)
            bits.Put(0, 4); // 15 itself, not a run of zeros
    }
    for (int value : all)
        precode.Put(bits, value);
    return tables;
}

void PutTokens(BitWriter& bits, const Tables& tables, const std::vector<Token>& tokens)
{
    for (const Token& t : tokens) {
        if (t.length == 0) {
            tables.main.Put(bits, static_cast<int>(t.value));
            continue;
        }
        const int encoded = static_cast<int>(t.length) - (t.value >= 0x2000) - (t.value >= 0x40000);
        const int slot = LengthSlot(encoded);
        tables.main.Put(bits, 271 + slot);
        // The extra bits pick the exact length inside the slot: encoded 13 in slot 9 writes one
        // bit, 0.
        bits.Put(static_cast<std::uint32_t>(encoded - 3 - lengthBases[slot]), lengthBits[slot]);
        const int offsetSlot = Slot(offsetBases, OffsetSize, t.value - 1);
        const std::uint32_t extra = t.value - 1 - offsetBases[offsetSlot];
        tables.offset.Put(bits, offsetSlot);
        if (offsetBits[offsetSlot] == 0)
            continue;
        // For distance 100 (slot 13, 5 bits, extra 3), one high bit 0 is written plainly, then
        // low-offset symbol 3. Slot 10 has only 4 bits, so it writes none plainly.
        if (offsetSlot > 9) {
            if (offsetBits[offsetSlot] > 4)
                bits.Put(extra >> 4, offsetBits[offsetSlot] - 4);
            tables.lowOffset.Put(bits, static_cast<int>(extra & 15));
        } else {
            bits.Put(extra, offsetBits[offsetSlot]);
        }
    }
}

// Greedy matches of the solid stream, one candidate a hash: fast, not small.
class Matcher {
public:
    // head_ holds, for each 16-bit hash, the last global position seen with it; UINT64_MAX marks
    // none yet.
    Matcher() : window_(WindowSize), head_(1 << 16, UINT64_MAX) {}

    // Called once per chunk of at most 4 MB. position_ and the window carry over between calls, so
    // matches can reach into earlier chunks and files.
    std::vector<Token> Tokens(const std::string& data)
    {
        std::vector<Token> tokens;
        std::size_t i = 0;
        while (i < data.size()) {
            std::uint32_t best = 0, distance = 0;
            // A hash needs 3 bytes, so the last two bytes of a chunk are always literals.
            if (i + 3 <= data.size()) {
                const unsigned hash = Hash(data, i);
                const std::uint64_t candidate = head_[hash];
                head_[hash] = position_;
                // Only the latest position for the hash is tried, and only within WindowSize minus
                // a 512-byte margin.
                if (candidate != UINT64_MAX && position_ - candidate < WindowSize - 512) {
                    const std::uint64_t from = candidate;
                    std::uint32_t length = 0;
                    while (length < 255 && i + length < data.size() &&
                           Byte(from + length, data, i) == static_cast<std::uint8_t>(data[i + length]))
                        ++length;
                    distance = static_cast<std::uint32_t>(position_ - candidate);
                    // At least 3 bytes, 4 at 0x2000 or beyond, 5 at 0x40000 or beyond. This keeps
                    // the encoded length (length minus 0, 1 or 2) at 3 or more.
                    const std::uint32_t least = 3 + (distance >= 0x2000) + (distance >= 0x40000);
                    if (length >= least)
                        best = length;
                }
            }
            const std::uint32_t step = best ? best : 1;
            tokens.push_back(best ? Token{best, distance} : Token{0, static_cast<std::uint8_t>(data[i])});
            // Every consumed byte goes into the ring window for later chunks. Positions inside a
            // match are hashed too, while position k = 0 was already entered above.
            for (std::uint32_t k = 0; k < step; ++k) {
                window_[position_ % WindowSize] = static_cast<std::uint8_t>(data[i + k]);
                if (k > 0 && i + k + 3 <= data.size())
                    head_[Hash(data, i + k)] = position_;
                ++position_;
            }
            i += step;
        }
        return tokens;
    }

private:
    static unsigned Hash(const std::string& data, std::size_t i)
    {
        const auto b = [&](std::size_t k) { return static_cast<unsigned>(static_cast<std::uint8_t>(data[i + k])); };
        return ((b(0) << 8) ^ (b(1) << 4) ^ b(2) ^ (b(0) * 2654435761u >> 20)) & 0xFFFF;
    }
    // A byte of the stream at global position, from this file or the window before it.
    std::uint8_t Byte(std::uint64_t position, const std::string& data, std::size_t i) const
    {
        // Positions before start lie in earlier chunks and are read from the ring, which holds the
        // last 4 MB.
        const std::uint64_t start = position_ - i; // where data begins in the stream
        return position >= start ? static_cast<std::uint8_t>(data[position - start]) : window_[position % WindowSize];
    }

    std::vector<std::uint8_t> window_;
    std::vector<std::uint64_t> head_;
    std::uint64_t position_ = 0;
};

void Put16(std::string& out, unsigned value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

std::string Header(int kind, unsigned flags, const std::string& body)
{
    std::string rest;
    rest += static_cast<char>(kind);
    Put16(rest, flags);
    // The size counts the 7 bytes of CRC, type, flags and size, plus the body, so the empty end
    // block has size 7.
    Put16(rest, static_cast<unsigned>(7 + body.size()));
    rest += body;
    std::string header;
    // The header CRC is the low 16 bits of a CRC-32 over everything after the CRC field.
    Put16(header,
          static_cast<unsigned>(crc32(0, reinterpret_cast<const Bytef*>(rest.data()), static_cast<uInt>(rest.size()))) &
              0xFFFF);
    return header + rest;
}

std::uint32_t DosTime(const fs::path& path)
{
    // The file clock is shifted onto the system clock by the difference between the two clocks'
    // current times.
    const auto written = fs::last_write_time(path);
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(
            written - fs::file_time_type::clock::now() + std::chrono::system_clock::now()));
    const std::tm t = *std::localtime(&seconds);
    // Packed DOS time: years since 1980 in the top 7 bits, then month, day, hour and minute.
    // Seconds are halved, so 59 is stored as 29.
    return static_cast<std::uint32_t>((t.tm_year - 80) << 25 | (t.tm_mon + 1) << 21 | t.tm_mday << 16 |
                                      t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make-rar4-solid OUT FOLDER [TABLES]\n");
        return 2;
    }
    const fs::path folder = argv[2];
    // A new set of tables every 64 compressed files unless told otherwise.
    const int tablesEvery = argc > 3 ? std::atoi(argv[3]) : 64;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // Sorted, so the same folder always gives the same order and the same archive.
    std::sort(files.begin(), files.end());

    std::ofstream out(argv[1], std::ios::binary);
    std::string main;
    // The main header's body is 6 zero bytes.
    Put16(main, 0);
    Put32(main, 0);
    out << "Rar!\x1a\x07" << '\0' << Header(0x73, 0x0008, main); // solid
    Matcher matcher;
    Tables tables;
    // Starts true, so the first compressed file writes tables.
    bool newTables = true; // what the last closing symbol said
    int compressed = 0;
    for (const fs::path& path : files) {
        std::ifstream in(path, std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string name = fs::relative(path, folder).string();
        std::replace(name.begin(), name.end(), '/', '\\');
        std::string packed;
        unsigned flags = 0x8000 | 0x00C0; // sizes follow; a 4 MB window
        int method = 0x30;
        if (!data.empty()) {
            method = 0x33;
            // compressed counts non-empty files, so the first of them goes without the solid flag,
            // having nothing before it.
            if (compressed++ > 0)
                flags |= 0x0010; // goes on from the files before it
            BitWriter bits;
            for (std::size_t at = 0; at < data.size(); at += ChunkSize) {
                const std::vector<Token> tokens = matcher.Tokens(data.substr(at, ChunkSize));
                // From the second chunk on, symbol 256 followed by bit 1 says new tables follow
                // inside the file.
                if (at > 0) {
                    tables.main.Put(bits, 256); // new tables within the file
                    bits.Put(1, 1);
                }
                // Otherwise the previous file's tables are reused. This works because every symbol
                // has a code in them.
                if (at > 0 || newTables)
                    tables = PutTables(bits, tokens);
                PutTokens(bits, tables, tokens);
            }
            // compressed has already counted this file: with TABLES 64, the 64th file ends with
            // the flag set, so the 65th brings new tables.
            newTables = compressed % tablesEvery == 0;
            tables.main.Put(bits, 256); // the file ends here
            bits.Put(0, 1);
            // Bit 0 says the file ends rather than new tables following. The next bit tells
            // whether the next file starts with tables.
            bits.Put(newTables ? 1 : 0, 1);
            packed = bits.Take();
        }
        std::string body;
        // Sizes are written as 32 bits.
        Put32(body, static_cast<std::uint32_t>(packed.size()));
        Put32(body, static_cast<std::uint32_t>(data.size()));
        body += '\2'; // Windows
        Put32(body, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()),
                                                     static_cast<uInt>(data.size()))));
        Put32(body, DosTime(path));
        body += static_cast<char>(29);
        body += static_cast<char>(method);
        Put16(body, static_cast<unsigned>(name.size()));
        Put32(body, 0x20);
        out << Header(0x74, flags, body + name) << packed;
    }
    out << Header(0x7B, 0x4000, "");
    // Nonzero when any write to the output stream failed.
    return out ? 0 : 1;
}
