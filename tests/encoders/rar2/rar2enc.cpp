// rar2enc: a test-only writer of RAR 2.x archives (unpack version 20 or 26), built from
// the format's description, so that the tests have streams that use every part of it:
// literals, every kind of match over every length and distance slot, the repeated
// distances, LZ and multi-channel audio blocks with tables that change mid-stream (also as
// changes to the previous lengths), solid archives whose blocks run on from file to file,
// volume sets of both namings, stored entries, comments and Unicode names.
//
//   rar2enc [options] OUT.rar INPUT[=NAME]...
//
// An INPUT that is a folder becomes a folder entry. NAME (UTF-8) is the name in the
// archive; "/" is stored as "\". Options:
//   --solid                 the files after the first continue the stream
//   --store                 entries stored without compression
//   --version N             unpack version of compressed entries (20 or 26)
//   --mode M                lz | audio:C (C channels, 1 to 4) | mixed (random block kinds)
//   --block-ops N           a new block (new tables) after about N symbols (0: per file)
//   --seed N                the choices of mixed mode, of K and of solid block runs
//   --chain N               how many earlier places the match finder tries (default 64)
//   --volume-size N         split into volumes of N bytes: NAME.rar, NAME.r00, ...
//   --new-numbering         volumes named NAME.part01.rar, NAME.part02.rar, ...
//   --end-block             RAR 3's end block in every volume
//   --large                 64-bit sizes (the LARGE flag)
//   --ext-time              an extended modification time with 100-ns remainder
//   --archive-comment TEXT  a stored comment in the main header
//   --file-comment TEXT     a stored comment in every file header
//   --names unicode|utf8    the Unicode flag with the encoded form / with a UTF-8 field
//   --host N                HOST_OS (default 2, Win32; 3 Unix sets Unix modes)
//   --encrypted             mark the entries password-protected (their data stay plain)
//   --stats FILE            counts of the symbols written, for coverage checks
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Prints the message with the tool's prefix and ends the process with status 2; it serves usage
// errors, bad options and failed reads or writes alike.
[[noreturn]] void Die(const std::string& message)
{
    std::cerr << "rar2enc: " << message << "\n";
    std::exit(2);
}

// Standard CRC-32 through zlib, starting from 0. Block headers keep only its low 16 bits (SetCrc,
// CommentBlock), while file headers store all 32.
std::uint32_t Crc(const std::uint8_t* data, std::size_t size)
{
    return static_cast<std::uint32_t>(crc32(0, data, static_cast<uInt>(size)));
}

// ---- bits, most significant first -------------------------------------------------------

class BitWriter {
public:
    // Appends the low `count` bits of value, highest first, to the pending byte and flushes each
    // full byte. For example, Put(5, 3) then Put(1, 5) yields the bits 101 00001, one byte 0xA1.
    void Put(std::uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            current_ = static_cast<std::uint8_t>(current_ << 1 | (value >> i & 1));
            if (++used_ == 8) {
                out_.push_back(current_);
                current_ = 0;
                used_ = 0;
            }
        }
    }
    // The last byte padded with zero bits, and one zero byte more: unar reads a byte
    // beyond the last code. Nothing when nothing was written.
    Bytes Finish()
    {
        // An empty stream gives an empty vector, so a file whose data produced no bits gets no
        // bytes at all.
        if (out_.empty() && used_ == 0)
            return {};
        if (used_ > 0)
            Put(0, 8 - used_);
        out_.push_back(0);
        // Swapping leaves out_ empty, and the padding above left used_ at 0, so the same writer
        // starts the next file's data on a byte boundary.
        Bytes done;
        done.swap(out_);
        return done;
    }

private:
    // Completed bytes; current_ holds the pending bits in its low end and used_ counts them (0 to
    // 7).
    Bytes out_;
    std::uint8_t current_ = 0;
    int used_ = 0;
};

// ---- Huffman code lengths (at most 15 bits) and canonical codes -------------------------

std::vector<std::uint8_t> CodeLengths(const std::vector<std::uint64_t>& frequencies)
{
    // Builds a Huffman tree by merging the two lightest nodes. If any leaf ends deeper than 15,
    // every nonzero frequency is halved, rounding up so none drops to zero, and the tree is
    // rebuilt until all depths fit. Unused symbols keep length 0.
    const int n = static_cast<int>(frequencies.size());
    std::vector<std::uint8_t> lengths(n, 0);
    std::vector<std::uint64_t> f = frequencies;
    for (;;) {
        std::vector<int> used;
        for (int s = 0; s < n; ++s)
            if (f[s])
                used.push_back(s);
        if (used.empty())
            return lengths;
        // A lone used symbol still needs one bit, so it gets length 1 rather than the tree's depth
        // 0.
        if (used.size() == 1) {
            lengths[used[0]] = 1;
            return lengths;
        }
        // Nodes: leaves 0..n-1, inner nodes after them.
        std::vector<int> parent(2 * n, -1);
        using Node = std::pair<std::uint64_t, int>;
        // Min-heap on (frequency, node index), so ties break by index and the lengths are
        // reproducible.
        std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
        for (int s : used)
            queue.push({f[s], s});
        // Inner nodes are numbered from n. k used leaves need k − 1 merges, so 2n parent slots
        // always suffice.
        int next = n;
        while (queue.size() > 1) {
            const Node a = queue.top();
            queue.pop();
            const Node b = queue.top();
            queue.pop();
            parent[a.second] = next;
            parent[b.second] = next;
            queue.push({a.first + b.first, next});
            ++next;
        }
        bool fits = true;
        for (int s : used) {
            int depth = 0;
            // Depth is the number of parent links from the leaf up to the root.
            for (int node = s; parent[node] != -1; node = parent[node])
                ++depth;
            // The clamp only keeps the value storable in a byte; depths over 15 are discarded by
            // the retry anyway.
            lengths[s] = static_cast<std::uint8_t>(std::min(depth, 255));
            fits = fits && depth <= 15;
        }
        if (fits)
            return lengths;
        // Halving with round-up shrinks the ratios between weights (5 becomes 3, 1 stays 1), which
        // lifts the deepest leaves on the next pass.
        for (int s : used)
            f[s] = (f[s] + 1) / 2;
    }
}

std::vector<std::uint32_t> CanonicalCodes(const std::vector<std::uint8_t>& lengths)
{
    // Gives codes by length, then by symbol index: codes of one length are consecutive, and the
    // counter shifts left at each longer length. Lengths {A:1, B:2, C:2} give A=0, B=10, C=11.
    // Length-0 symbols keep code 0 and are never written.
    std::vector<std::uint32_t> codes(lengths.size(), 0);
    std::uint32_t code = 0;
    for (int length = 1; length <= 15; ++length) {
        for (std::size_t s = 0; s < lengths.size(); ++s)
            if (lengths[s] == length)
                codes[s] = code++;
        code <<= 1;
    }
    return codes;
}

// ---- the stream's tables ----------------------------------------------------------------

constexpr int LengthBase[28] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10,  12,  14,  16,  20,
                                24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224};
// A length slot codes LengthBase[slot] plus LengthBits[slot] extra bits, and each base is the
// previous base plus 1 << previous bits. Slot 27 (224, 5 bits) reaches 255, so the slots cover
// values 0..255.
constexpr int LengthBits[28] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
constexpr int ShortBase[8] = {0, 4, 8, 16, 32, 64, 128, 192};
constexpr int ShortBits[8] = {2, 2, 3, 4, 5, 6, 6, 6};

// Distance slots. Each base is the running sum of 1 << bits. Four 0-bit slots, pairs with 1 to 15
// bits and fourteen 16-bit slots total 4 + 131068 + 917504 = 2^20 values, so distances 1..2^20 are
// coded.
struct DistanceTable {
    std::array<std::uint32_t, 48> base{};
    std::array<int, 48> bits{};
    DistanceTable()
    {
        // The table as the description prints it: bits 0,0,0,0,1,1,2,2,...,15,15 then 16.
        const int printedBits[48] = {0,  0,  0,  0,  1,  1,  2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                     7,  7,  8,  8,  9,  9,  10, 10, 11, 11, 12, 12, 13, 13, 14, 14,
                                     15, 15, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
        std::uint32_t next = 0;
        for (int d = 0; d < 48; ++d) {
            bits[d] = printedBits[d];
            base[d] = next;
            next += 1u << bits[d];
        }
    }
};
// One shared instance, built before main runs.
const DistanceTable Distances;

// Scans down from the top for the highest slot whose base does not exceed value. For example,
// value 13 gives slot 10 (base 12) with 1 extra bit holding 1.
int LengthSlot(int value) // value = length - base offset, 0..255
{
    int slot = 27;
    while (LengthBase[slot] > value)
        --slot;
    return slot;
}

// For example, distance 10 gives value 9, slot 6 (base 8, 2 bits), extra 1.
int DistanceSlot(std::uint32_t value) // value = distance - 1
{
    int slot = 47;
    while (Distances.base[slot] > value)
        --slot;
    return slot;
}

// For example, distance 20 gives value 19, slot 3 (base 16, 4 bits), extra 3, so LzStep writes
// main symbol 264.
int ShortSlot(std::uint32_t value)
{
    int slot = 7;
    while (static_cast<std::uint32_t>(ShortBase[slot]) > value)
        --slot;
    return slot;
}

// Equals the span of the distance table, so every distance the long-match search accepts has a
// slot.
constexpr std::uint32_t MaxDistance = 1u << 20;
// Length the coder subtracts from long matches at large distances: 1 from 0x2000, 2 from 0x40000.
// The minimum and maximum long-match lengths in LzStep rise by the same amount.
int Adjust2(std::uint32_t d) { return (d >= 0x2000) + (d >= 0x40000); }
// The same for repeated distances, with one more step at 0x101.
int Adjust3(std::uint32_t d) { return (d >= 0x101) + (d >= 0x2000) + (d >= 0x40000); }

// ---- the audio predictor, as the decoder runs it ----------------------------------------

struct Channel {
    // k holds the five prediction weights, d the last four deltas, and e the error sums of the
    // eleven candidate weight changes. count is the number of symbols so far and drives the update
    // every 32.
    int k[5] = {};
    int d[4] = {};
    int lastDelta = 0;
    int lastChar = 0;
    std::uint32_t e[11] = {};
    std::uint32_t count = 0;
};

// Low 8 bits read as a signed byte; for example, 200 gives −56.
int SignedByte(int v) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(v)); }

// The symbol that makes the decoder output `wanted`, and the state after it.
int AudioSymbol(Channel& s, int& chanDelta, int wanted)
{
    // Runs the decoder's prediction step. The symbol is prediction − wanted mod 256, so the
    // decoder's prediction − symbol gives back wanted; prediction 100 and wanted 97 give symbol 3.
    s.count++;
    s.d[3] = s.d[2];
    s.d[2] = s.d[1];
    s.d[1] = s.lastDelta - s.d[0];
    s.d[0] = s.lastDelta;
    int p = 8 * s.lastChar + s.k[0] * s.d[0] + s.k[1] * s.d[1] + s.k[2] * s.d[2] + s.k[3] * s.d[3] + s.k[4] * chanDelta;
    // The weighted sum is scaled by 8, so shifting by 3 and masking brings the prediction back to
    // a byte.
    p = (p >> 3) & 0xFF;
    const int symbol = (p - wanted) & 0xFF;
    const int delta = SignedByte(symbol);
    // x is the residual scaled like the deltas. Each pair of sums scores how the residual would
    // look with one weight moved down or up.
    const int x = 8 * delta;
    s.e[0] += std::abs(x);
    s.e[1] += std::abs(x - s.d[0]);
    s.e[2] += std::abs(x + s.d[0]);
    s.e[3] += std::abs(x - s.d[1]);
    s.e[4] += std::abs(x + s.d[1]);
    s.e[5] += std::abs(x - s.d[2]);
    s.e[6] += std::abs(x + s.d[2]);
    s.e[7] += std::abs(x - s.d[3]);
    s.e[8] += std::abs(x + s.d[3]);
    s.e[9] += std::abs(x - chanDelta);
    s.e[10] += std::abs(x + chanDelta);
    // The new delta also becomes chanDelta, so the next channel's k[4] term predicts from this
    // channel's latest change.
    const int t = SignedByte(wanted - s.lastChar);
    chanDelta = t;
    s.lastDelta = t;
    s.lastChar = wanted;
    // Every 32 symbols the smallest sum wins and all sums restart. Index 0 keeps the weights; for
    // others q = m − 1 picks weight q/2, lowered for even q and raised for odd. For example, m = 3
    // lowers k[1], floored at −17, and m = 4 raises it, capped at 16.
    if (s.count % 32 == 0) {
        int m = 0;
        for (int i = 1; i < 11; ++i)
            if (s.e[i] < s.e[m])
                m = i;
        std::fill(std::begin(s.e), std::end(s.e), 0u);
        if (m > 0) {
            const int q = m - 1;
            int& w = s.k[q / 2];
            if (q % 2 == 0) {
                if (w >= -16)
                    --w;
            } else if (w < 16) {
                ++w;
            }
        }
    }
    return symbol;
}

// ---- the encoder ------------------------------------------------------------------------

struct Extra {
    // Raw bits written right after a symbol's code; bits 0 means none.
    std::uint32_t value;
    int bits;
};

// One coded symbol: code 0 main, 1 distance, 2 length, 3 + c audio channel c.
struct Op {
    // For audio blocks the table index is code − 3, one table per channel.
    int code;
    int symbol;
    Extra extra{0, 0};
};

// One per block. Frequencies are counted while symbols are emitted; lengths and codes are filled
// in only by Finish, when the whole block is known. LZ blocks have three tables (298 main, 48
// distance, 28 length), audio blocks one of 257 per channel.
struct BlockPlan {
    bool audio = false;
    int channels = 1;
    bool keep = false; // K: new lengths as changes to the previous ones
    std::vector<std::vector<std::uint64_t>> frequencies;
    std::vector<std::vector<std::uint8_t>> lengths;
    std::vector<std::vector<std::uint32_t>> codes;
};

// The recorded stream that Finish replays: Symbol writes a code, Header writes the block's tables,
// FileEnd cuts the bytes of one file. block indexes blocks_.
struct Item {
    enum Kind { Symbol, Header, FileEnd } kind;
    int block;
    Op op;
};

// Counted only when asked for: the keys cost more than the encoding.
struct Stats {
    bool enabled = false;
    std::map<std::string, std::uint64_t> counts;
    // The key is key followed by number, if one is given; Add("main-", 270) counts "main-270".
    void Add(const char* key, int number = -1)
    {
        if (enabled)
            ++counts[number < 0 ? std::string(key) : key + std::to_string(number)];
    }
};

struct Settings {
    std::string mode = "lz";
    int audioChannels = 1;
    int blockOps = 0;
    int chain = 64;
    std::uint32_t seed = 1;
};

// Works in two passes: AddFile chooses every symbol and counts frequencies, then one Finish builds
// the codes and writes all bits. Every file must therefore be added before Finish. settings and
// stats are kept as references and must outlive the encoder.
class StreamEncoder {
public:
    // The hash heads start at −1, meaning no position yet, with 65536 entries each for the 16-bit
    // hashes.
    StreamEncoder(const Settings& settings, Stats& stats)
        : settings_(settings), stats_(stats), random_(settings.seed), head_(1 << 16, -1), head2_(1 << 16, -1)
    {
    }

    // Adds a file's bytes; continuing: the state runs on from the file before.
    void AddFile(const Bytes& data, bool continuing)
    {
        // data_ holds the whole stream's bytes, so matches in a solid run can reach into earlier
        // files; prev_ grows with it, one chain link per byte.
        const std::int64_t start = static_cast<std::int64_t>(data_.size());
        data_.insert(data_.end(), data.begin(), data.end());
        prev_.resize(data_.size(), -1);
        const std::int64_t end = static_cast<std::int64_t>(data_.size());
        // A fresh stream clears the distances, last length and audio state, and forces a new
        // block. streamStart_ keeps MatchLength from reaching bytes of an earlier, unrelated file,
        // since the hash heads are not cleared.
        if (!continuing) {
            std::fill(std::begin(history_), std::end(history_), 0u);
            lastLength_ = 0;
            channels_ = {};
            chanDelta_ = 0;
            channel_ = 0;
            channelCount_ = 1;
            streamStart_ = start;
            block_ = -1;
        }
        // An empty file's data hold no bits: the decoder reads nothing for it.
        if (start == end) {
            // No header is written for an empty file, so the current block stays open for the next
            // one.
            items_.push_back({Item::FileEnd, block_, {}});
            return;
        }
        // A block is required if none exists; otherwise a coin flip decides, and the old block
        // gets its end symbol first.
        if (block_ < 0 || random_() % 2 == 0)
            StartBlock(block_ >= 0);
        std::int64_t pos = start;
        while (pos < end) {
            // Blocks change mid-file only when --block-ops is positive; with 0 they change only at
            // file starts.
            if (settings_.blockOps > 0 && opsInBlock_ >= blockLimit_)
                StartBlock(true);
            const BlockPlan& plan = blocks_[block_];
            // Audio codes one byte per symbol, rotating channels byte by byte. The byte is still
            // hashed so a later LZ block can match over it.
            if (plan.audio) {
                const int symbol = AudioSymbol(channels_[channel_], chanDelta_, data_[pos]);
                Emit({3 + channel_, symbol});
                stats_.Add("audio-channels-", channelCount_);
                if (++channel_ == channelCount_)
                    channel_ = 0;
                Insert(pos);
                ++pos;
            } else {
                pos = LzStep(pos, end);
            }
            // A match counts as one op however many bytes it covers.
            ++opsInBlock_;
        }
        items_.push_back({Item::FileEnd, block_, {}});
    }

    // The packed data of each file added, in order.
    std::vector<Bytes> Finish()
    {
        // Lengths come from the finished counts, which include each block's end symbol, so that
        // symbol always has a code.
        for (BlockPlan& plan : blocks_) {
            for (auto& f : plan.frequencies) {
                plan.lengths.push_back(CodeLengths(f));
                plan.codes.push_back(CanonicalCodes(plan.lengths.back()));
            }
        }
        std::vector<Bytes> files;
        BitWriter bits;
        // The last lengths written, kept across headers so a K block codes changes against
        // whichever block came before. 1028 is the largest total, four audio tables of 257; LZ
        // uses 374.
        std::uint8_t previous[1028] = {};
        for (const Item& item : items_) {
            if (item.kind == Item::FileEnd) {
                // Padding here puts every file's data, solid continuations included, on its own
                // byte boundary.
                files.push_back(bits.Finish());
            } else if (item.kind == Item::Header) {
                WriteTables(bits, blocks_[item.block], previous);
            } else {
                const BlockPlan& plan = blocks_[item.block];
                const int table = plan.audio ? item.op.code - 3 : item.op.code;
                bits.Put(plan.codes[table][item.op.symbol], plan.lengths[table][item.op.symbol]);
                if (item.op.extra.bits)
                    bits.Put(item.op.extra.value, item.op.extra.bits);
            }
        }
        return files;
    }

private:
    // Counts the symbol in the current block's table and records it for Finish.
    void Emit(const Op& op)
    {
        BlockPlan& plan = blocks_[block_];
        const int table = plan.audio ? op.code - 3 : op.code;
        ++plan.frequencies[table][op.symbol];
        items_.push_back({Item::Symbol, block_, op});
    }

    void StartBlock(bool endPrevious)
    {
        // Ends the old block in its own table before block_ changes: symbol 256 on the current
        // audio channel, or main symbol 269 for LZ.
        if (endPrevious) {
            const BlockPlan& old = blocks_[block_];
            if (old.audio)
                Emit({3 + channel_, 256});
            else
                Emit({0, 269});
        }
        BlockPlan plan;
        if (settings_.mode == "lz") {
            plan.audio = false;
        } else if (settings_.mode == "audio") {
            plan.audio = true;
            plan.channels = settings_.audioChannels;
        } else {
            // Mixed mode draws the kind and 1 to 4 channels; the channel count matters only for
            // audio blocks.
            plan.audio = random_() % 2 == 0;
            plan.channels = 1 + static_cast<int>(random_() % 4);
        }
        plan.keep = random_() % 2 == 0;
        if (plan.audio) {
            plan.frequencies.assign(plan.channels, std::vector<std::uint64_t>(257, 0));
            // The channel rotation carries on across blocks unless the new block has fewer
            // channels.
            channelCount_ = plan.channels;
            if (channel_ >= channelCount_)
                channel_ = 0;
        } else {
            plan.frequencies = {std::vector<std::uint64_t>(298, 0), std::vector<std::uint64_t>(48, 0),
                                std::vector<std::uint64_t>(28, 0)};
        }
        stats_.Add(plan.audio ? "audio-blocks" : "lz-blocks");
        if (plan.keep)
            stats_.Add("keep-blocks");
        blocks_.push_back(std::move(plan));
        block_ = static_cast<int>(blocks_.size()) - 1;
        items_.push_back({Item::Header, block_, {}});
        opsInBlock_ = 0;
        // The floor of 1 keeps the modulo defined when blockOps is 0. In mixed mode the limit
        // varies; ops 100 gives 51..150.
        const int ops = std::max(settings_.blockOps, 1);
        blockLimit_ = settings_.mode == "mixed" ? ops / 2 + static_cast<int>(random_() % ops) + 1 : ops;
    }

    void WriteTables(BitWriter& bits, const BlockPlan& plan, std::uint8_t* previous)
    {
        // Header bits: audio flag, K flag, channels − 1 in 2 bits for audio, then 19 four-bit
        // pre-code lengths, then all table lengths in pre-code.
        bits.Put(plan.audio, 1);
        bits.Put(plan.keep, 1);
        if (plan.audio)
            bits.Put(plan.channels - 1, 2);
        // Without K the previous lengths count as zero, so a single symbol's change equals the
        // length itself.
        if (!plan.keep)
            std::fill(previous, previous + 1028, std::uint8_t{0});
        std::vector<std::uint8_t> lengths;
        for (const auto& l : plan.lengths)
            lengths.insert(lengths.end(), l.begin(), l.end());
        const std::size_t n = lengths.size();

        // Runs: 18 and 17 write zeros, 16 repeats the length before.
        struct RunCode {
            int symbol;
            std::size_t least;
            std::size_t most;
            int bits;
        };
        // Each run code stores run − least in `bits` extra bits: 18 covers 11..138 zeros, 17
        // covers 3..10 zeros, and 16 covers 3..6 repeats.
        static const RunCode longZeros{18, 11, 138, 7}, zeros{17, 3, 10, 3}, repeats{16, 3, 6, 2};
        std::vector<Op> pre;
        for (std::size_t i = 0; i < n;) {
            std::size_t run = 0;
            const RunCode* code = nullptr;
            // A run starts only at a zero or at a length equal to the one before, so 16 copies the
            // preceding length. Lengths 5,5,5,5,5 become the symbol for 5, then 16 with extra 1.
            if (lengths[i] == 0 || (i > 0 && lengths[i] == lengths[i - 1])) {
                while (i + run < n && lengths[i + run] == lengths[i])
                    ++run;
                // Runs carry absolute values; only single symbols are changes against previous.
                // Two zeros stay two single symbols.
                if (lengths[i] != 0)
                    code = run >= repeats.least ? &repeats : nullptr;
                else
                    code = run >= longZeros.least ? &longZeros : run >= zeros.least ? &zeros : nullptr;
            }
            if (code) {
                // Longer runs are cut and the remainder is coded next turn; 150 zeros give 18
                // (138) then 18 with extra 1 for 12.
                run = std::min(run, code->most);
                pre.push_back({0, code->symbol, {static_cast<std::uint32_t>(run - code->least), code->bits}});
                i += run;
            } else {
                // The change is taken mod 16; previous 7 and new 5 give symbol 14.
                pre.push_back({0, (lengths[i] - previous[i]) & 0xF});
                ++i;
            }
        }
        std::vector<std::uint64_t> preFrequencies(19, 0);
        for (const Op& op : pre) {
            ++preFrequencies[op.symbol];
            if (op.symbol >= 16)
                stats_.Add("pre-", op.symbol);
        }
        // The pre-code goes through the same 15-bit limit, so its lengths fit the 4-bit fields.
        const auto preLengths = CodeLengths(preFrequencies);
        const auto preCodes = CanonicalCodes(preLengths);
        for (int s = 0; s < 19; ++s)
            bits.Put(preLengths[s], 4);
        for (const Op& op : pre) {
            bits.Put(preCodes[op.symbol], preLengths[op.symbol]);
            if (op.extra.bits)
                bits.Put(op.extra.value, op.extra.bits);
        }
        // previous keeps absolute lengths, ready for the next K block.
        std::copy(lengths.begin(), lengths.end(), previous);
    }

    // The four latest distances, newest first; symbols 257..260 select one by index.
    void PushDistance(std::uint32_t distance)
    {
        history_[3] = history_[2];
        history_[2] = history_[1];
        history_[1] = history_[0];
        history_[0] = distance;
    }

    // Hash3 buckets three bytes into 16 bits for chained long matches. Hash2 is the exact byte
    // pair, so head2_ needs no chain.
    static std::uint32_t Hash3(const std::uint8_t* p) { return (p[0] * 2654435761u ^ p[1] * 40503u ^ p[2]) & 0xFFFF; }
    static std::uint32_t Hash2(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] << 8 | p[1]); }

    // Only positions with three bytes still in data_ join the chains. head2_ keeps just the newest
    // position per pair, the nearest candidate for a short match.
    void Insert(std::int64_t pos)
    {
        if (pos + 3 <= static_cast<std::int64_t>(data_.size())) {
            const std::uint32_t h = Hash3(&data_[pos]);
            prev_[pos] = head_[h];
            head_[h] = pos;
        }
        if (pos + 2 <= static_cast<std::int64_t>(data_.size()))
            head2_[Hash2(&data_[pos])] = pos;
    }

    // Returns 0 when the distance reaches before the stream's start. The cap at end keeps matches
    // inside the current file, and comparing byte by byte lets a match overlap its source, as with
    // distance 1 over a run.
    std::uint32_t MatchLength(std::int64_t pos, std::uint32_t distance, std::int64_t end) const
    {
        if (distance == 0 || distance > pos - streamStart_)
            return 0;
        // 260 is the longest any kind can code: 257 + 3 for repeated distances.
        const std::uint32_t limit = static_cast<std::uint32_t>(std::min<std::int64_t>(end - pos, 260));
        std::uint32_t length = 0;
        while (length < limit && data_[pos + length] == data_[pos - distance + length])
            ++length;
        return length;
    }

    // One literal or match at pos; returns the position after it.
    std::int64_t LzStep(std::int64_t pos, std::int64_t end)
    {
        struct Choice {
            int kind = -1; // 0 repeat last, 1 old distance, 2 short, 3 long
            std::uint32_t distance = 0;
            std::uint32_t length = 0;
            int index = 0;
            int score = 0;
        } best;
        // The score is length minus a rough cost. Only a strictly higher score replaces the best,
        // so ties go to the earlier check: repeat-last, old distances, short, then long.
        auto consider = [&](int kind, std::uint32_t distance, std::uint32_t length, int index, int cost) {
            const int score = static_cast<int>(length) - cost;
            if (length >= 2 && score >= 0 && (best.kind < 0 || score > best.score))
                best = {kind, distance, length, index, score};
        };

        for (int r = 0; r < 4; ++r) {
            const std::uint32_t d = history_[r];
            const std::uint32_t length = MatchLength(pos, d, end);
            // Symbol 256 reuses both the newest distance and the last length, so it needs a match
            // at least that long there.
            if (r == 0 && lastLength_ >= 2 && length >= lastLength_)
                consider(0, d, lastLength_, 0, 1);
            // The coded value length − 2 − Adjust3 must fit 0..255; at d = 0x3000 (Adjust3 2)
            // lengths 4..259 are possible.
            const std::uint32_t most = 257 + Adjust3(d);
            const std::uint32_t fit = std::min(length, most);
            if (fit >= 2u + Adjust3(d))
                consider(1, d, fit, r, 2);
        }
        if (pos + 2 <= end) {
            const std::int64_t at = head2_[Hash2(&data_[pos])];
            // Short matches are exactly two bytes at distance 1..256, taken only from the newest
            // position of the pair.
            if (at >= 0 && pos - at <= 256 && MatchLength(pos, static_cast<std::uint32_t>(pos - at), end) >= 2)
                consider(2, static_cast<std::uint32_t>(pos - at), 2, 0, 2);
        }
        if (pos + 3 <= end) {
            std::int64_t at = head_[Hash3(&data_[pos])];
            // The chain runs from newer to older positions, so once a distance passes MaxDistance
            // every later one does too.
            for (int tries = 0; at >= 0 && tries < settings_.chain; ++tries, at = prev_[at]) {
                const std::int64_t d = pos - at;
                if (d > static_cast<std::int64_t>(MaxDistance))
                    break;
                const auto distance = static_cast<std::uint32_t>(d);
                // The value length − 3 − Adjust2 must fit 0..255, giving lengths 3 + adj to 258 +
                // adj.
                const std::uint32_t length =
                    std::min<std::uint32_t>(MatchLength(pos, distance, end), 258 + Adjust2(distance));
                if (length >= 3u + Adjust2(distance))
                    consider(3, distance, length, 0, 3 + Adjust2(distance));
            }
        }

        if (best.kind < 0) {
            Emit({0, data_[pos]});
            stats_.Add("literal");
            Insert(pos);
            return pos + 1;
        }
        const std::uint32_t d = best.distance;
        std::uint32_t length = best.length;
        switch (best.kind) {
        // Repeat-last pushes the distance again but keeps lastLength_, so symbol 256 can repeat
        // the same pair.
        case 0:
            Emit({0, 256});
            PushDistance(d);
            stats_.Add("main-256");
            break;
        case 1: {
            Emit({0, 257 + best.index});
            PushDistance(d);
            // For example, length 10 at distance 300 (Adjust3 1) gives value 7, slot 7 with no
            // extra bits.
            const int value = static_cast<int>(length) - 2 - Adjust3(d);
            const int slot = LengthSlot(value);
            Emit({2, slot, {static_cast<std::uint32_t>(value - LengthBase[slot]), LengthBits[slot]}});
            lastLength_ = length;
            stats_.Add("main-", 257 + best.index);
            stats_.Add("lencode-", slot);
            stats_.Add("olddist-adjust-", Adjust3(d));
            break;
        }
        case 2: {
            // A short match fixes the length at 2, which is also what a later symbol 256 repeats.
            const int slot = ShortSlot(d - 1);
            Emit({0, 261 + slot, {d - 1 - ShortBase[slot], ShortBits[slot]}});
            PushDistance(d);
            lastLength_ = 2;
            stats_.Add("main-", 261 + slot);
            break;
        }
        default: {
            // For example, length 20 at distance 0x2000 (Adjust2 1) gives value 16, main symbol
            // 282 with 2 zero bits. Then distance value 8191 gives slot 25 (base 6144, 11 bits),
            // extra 2047.
            const int value = static_cast<int>(length) - 3 - Adjust2(d);
            const int slot = LengthSlot(value);
            Emit({0, 270 + slot, {static_cast<std::uint32_t>(value - LengthBase[slot]), LengthBits[slot]}});
            const int dslot = DistanceSlot(d - 1);
            Emit({1, dslot, {d - 1 - Distances.base[dslot], Distances.bits[dslot]}});
            PushDistance(d);
            lastLength_ = length;
            stats_.Add("main-", 270 + slot);
            stats_.Add("distance-", dslot);
            stats_.Add("long-adjust-", Adjust2(d));
            break;
        }
        }
        // Every covered byte is hashed so later matches can start inside this one.
        for (std::uint32_t i = 0; i < length; ++i)
            Insert(pos + i);
        return pos + length;
    }

    const Settings& settings_;
    Stats& stats_;
    std::mt19937 random_;
    Bytes data_;
    // head_ maps a Hash3 to its newest position; prev_ links each position to the previous one
    // with the same hash.
    std::vector<std::int64_t> head_;
    std::vector<std::int64_t> head2_;
    std::vector<std::int64_t> prev_;
    // The first byte of the current stream in data_, the limit for match sources.
    std::int64_t streamStart_ = 0;
    std::uint32_t history_[4] = {};
    std::uint32_t lastLength_ = 0;
    std::array<Channel, 4> channels_{};
    // The last delta of whichever channel coded last, feeding the k[4] term.
    int chanDelta_ = 0;
    int channel_ = 0;
    int channelCount_ = 1;
    std::vector<BlockPlan> blocks_;
    std::vector<Item> items_;
    // The index of the open block in blocks_, −1 before the first; opsInBlock_ and blockLimit_
    // decide when the next one starts.
    int block_ = -1;
    int opsInBlock_ = 0;
    int blockLimit_ = 0;
};

// ---- names ------------------------------------------------------------------------------

std::u16string Utf16(const std::string& utf8)
{
    // Decodes UTF-8 by its lead byte and writes code points above 0xFFFF as surrogate pairs;
    // U+1F600 gives D83D DE00. Continuation bytes are taken without checking their tag bits.
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = utf8[i];
        std::uint32_t code;
        int more;
        if (c < 0x80) {
            code = c;
            more = 0;
        } else if (c < 0xE0) {
            code = c & 0x1F;
            more = 1;
        } else if (c < 0xF0) {
            code = c & 0x0F;
            more = 2;
        } else {
            code = c & 0x07;
            more = 3;
        }
        for (int k = 1; k <= more; ++k)
            code = code << 6 | (utf8[i + k] & 0x3F);
        i += more + 1;
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

// The plain name (one byte per UTF-16 unit), a zero byte, and the operations that rebuild
// the UTF-16 name from it: runs copied from the plain name (op 3, also with a correction
// under the common high byte), units under the high byte (op 1), ASCII units (op 0) and
// the rest whole (op 2).
std::string EncodeUnicodeName(const std::u16string& name)
{
    // The common high byte is the most frequent one among units of 0x100 and above. Ties go to the
    // smallest, since the map is ordered and only a strictly larger count replaces it.
    std::map<int, int> highs;
    for (char16_t c : name)
        if (c >= 0x100)
            ++highs[c >> 8];
    int high = 0;
    int most = 0;
    for (const auto& [h, count] : highs)
        if (count > most) {
            high = h;
            most = count;
        }
    // Plain bytes of high-byte units hold the low byte minus 0x20; op 3 with its correction byte
    // adds it back. U+0430 under high 0x04 stores 0x10.
    constexpr int correction = 0x20;
    std::string plain;
    for (char16_t c : name) {
        if (c < 0x80)
            plain += static_cast<char>(c);
        else if ((c >> 8) == high)
            plain += static_cast<char>(((c & 0xFF) - correction) & 0xFF);
        else
            plain += '_';
    }
    // The encoded part opens with the chosen high byte.
    std::string encoded(1, static_cast<char>(high));
    std::vector<std::pair<int, std::string>> ops;
    for (std::size_t i = 0; i < name.size();) {
        const char16_t c = name[i];
        // Runs stop at 129 because op 3 stores length − 2 in 7 bits.
        auto runOf = [&](auto same) {
            std::size_t n = 0;
            while (i + n < name.size() && n < 129 && same(name[i + n]))
                ++n;
            return n;
        };
        const std::size_t ascii = runOf([](char16_t u) { return u < 0x80; });
        const std::size_t highRun = runOf([&](char16_t u) { return u >= 0x80 && (u >> 8) == high; });
        // Runs of two or more are copied from the plain name with op 3; the 0x80 bit marks a run
        // needing the correction and the high byte.
        if (ascii >= 2) {
            ops.push_back({3, std::string(1, static_cast<char>(ascii - 2))});
            i += ascii;
        } else if (highRun >= 2) {
            ops.push_back({3, std::string{static_cast<char>(0x80 | (highRun - 2)), static_cast<char>(correction)}});
            i += highRun;
        } else if (c < 0x80) {
            ops.push_back({0, std::string(1, static_cast<char>(c))});
            ++i;
        } else if ((c >> 8) == high) {
            ops.push_back({1, std::string(1, static_cast<char>(c & 0xFF))});
            ++i;
        } else {
            ops.push_back({2, std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)}});
            ++i;
        }
    }
    // Each flag byte holds four 2-bit op codes, first in the top bits; ops 3, 0, 1 give 0xC4.
    // Unused slots are 0 with no data after them.
    for (std::size_t k = 0; k < ops.size(); k += 4) {
        unsigned flags = 0;
        for (std::size_t j = 0; j < 4; ++j)
            flags |= (k + j < ops.size() ? ops[k + j].first : 0) << (6 - 2 * j);
        encoded += static_cast<char>(flags);
        for (std::size_t j = 0; j < 4 && k + j < ops.size(); ++j)
            encoded += ops[k + j].second;
    }
    // The plain name comes first and a zero byte ends it; the encoded operations follow.
    return plain + std::string(1, '\0') + encoded;
}

// ---- the archive ------------------------------------------------------------------------

struct Options {
    Settings settings;
    bool solid = false;
    bool store = false;
    int version = 20;
    std::uint64_t volumeSize = 0;
    bool newNumbering = false;
    bool endBlock = false;
    bool large = false;
    bool extTime = false;
    std::string archiveComment;
    std::string fileComment;
    std::string names = "plain";
    int host = 2;
    bool encrypted = false;
    std::string statsFile;
};

struct Entry {
    // The name field exactly as written to the header: plain, UTF-8 or plain + zero + encoded.
    // packed holds the bytes stored for the entry, and solid marks a stream continued from the
    // file before.
    std::string field; // the name field
    bool unicode = false;
    bool folder = false;
    Bytes data;
    Bytes packed;
    bool solid = false;
};

// Little-endian, like every multi-byte header field here.
void Put16(Bytes& b, unsigned v)
{
    b.push_back(v & 0xFF);
    b.push_back(v >> 8 & 0xFF);
}
void Put32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(v >> (8 * i) & 0xFF);
}
void SetCrc(Bytes& header, std::size_t end)
{
    // The CRC covers from the type byte up to end and skips its own two bytes; only its low 16
    // bits are kept.
    const std::uint32_t crc = Crc(header.data() + 2, end - 2);
    header[0] = crc & 0xFF;
    header[1] = crc >> 8 & 0xFF;
}

// A block's first 7 bytes, its CRC left to SetCrc.
Bytes BlockStart(std::uint8_t type, unsigned flags, unsigned size)
{
    // Two CRC bytes, type, 16-bit flags and 16-bit size, the fixed start of every block.
    Bytes b(2, 0);
    b.push_back(type);
    Put16(b, flags);
    Put16(b, size);
    return b;
}

Bytes CommentBlock(const std::string& text)
{
    // A 13-byte header: the 7-byte start, the text size, version 15, method 0x30 (the same value
    // the stored file method uses) and the text's CRC low half. The header CRC covers only these
    // 13 bytes, and the text follows.
    Bytes b = BlockStart(0x75, 0, static_cast<unsigned>(13 + text.size()));
    Put16(b, static_cast<unsigned>(text.size()));
    b.push_back(15);
    b.push_back(0x30);
    Put16(b, Crc(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()) & 0xFFFF);
    SetCrc(b, 13);
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

constexpr std::uint32_t FileTime = 0x50221883; // 2020-01-02 03:04:06

Bytes FileHeaderBytes(const Options& o, const Entry& e, std::uint64_t partSize, bool splitBefore, bool splitAfter,
                      std::uint32_t crc)
{
    // Flags are ORed in option by option; folders take 0x00E0 in place of 0x0080.
    std::uint16_t flags = 0x8000;
    flags |= e.folder ? 0x00E0 : 0x0080;
    if (splitBefore)
        flags |= 0x0001;
    if (splitAfter)
        flags |= 0x0002;
    if (o.encrypted && !e.folder)
        flags |= 0x0004;
    if (!o.fileComment.empty())
        flags |= 0x0008;
    if (e.solid)
        flags |= 0x0010;
    if (o.large)
        flags |= 0x0100;
    if (e.unicode)
        flags |= 0x0200;
    if (o.extTime)
        flags |= 0x1000;
    Bytes h = BlockStart(0x74, flags, 0); // its size set below
    // The size of this volume's part and the unpacked size, low 32 bits each; --large adds the
    // high halves further on.
    Put32(h, static_cast<std::uint32_t>(partSize));
    Put32(h, static_cast<std::uint32_t>(e.data.size()));
    h.push_back(static_cast<std::uint8_t>(o.host));
    Put32(h, crc);
    Put32(h, FileTime);
    // Empty files are stored: they hold no stream.
    const bool stored = o.store || e.folder || e.data.empty();
    // Stored entries always say version 20, method 0x30; compressed ones take the chosen version
    // and 0x33.
    h.push_back(static_cast<std::uint8_t>(stored ? 20 : o.version));
    h.push_back(stored ? 0x30 : 0x33);
    Put16(h, static_cast<unsigned>(e.field.size()));
    // Host 3 gets Unix modes (directory 0755, regular file 0644); any other host gets folder 0x10
    // or file 0x20.
    if (o.host == 3)
        Put32(h, e.folder ? 040755 : 0100644);
    else
        Put32(h, e.folder ? 0x10 : 0x20);
    if (o.large) {
        Put32(h, static_cast<std::uint32_t>(partSize >> 32));
        Put32(h, static_cast<std::uint32_t>(static_cast<std::uint64_t>(e.data.size()) >> 32));
    }
    h.insert(h.end(), e.field.begin(), e.field.end());
    const std::size_t nameEnd = h.size();
    if (o.extTime) {
        // The time flags word, then three remainder bytes, matching the 3 the flags declare.
        Put16(h, 0xB000); // modification time, 3 remainder bytes
        h.push_back(0x40);
        h.push_back(0x42);
        h.push_back(0x0F);
    }
    if (!o.fileComment.empty()) {
        const Bytes comment = CommentBlock(o.fileComment);
        h.insert(h.end(), comment.begin(), comment.end());
    }
    // The size counts the appended comment block too.
    h[5] = h.size() & 0xFF;
    h[6] = h.size() >> 8 & 0xFF;
    // As RAR 2.x writes it: with a comment the CRC covers the header up to the name's end.
    SetCrc(h, o.fileComment.empty() ? h.size() : nameEnd);
    return h;
}

// The volume flags are set only when splitting, the end-block flag only in the first volume, and
// the comment only in the first volume.
Bytes MainHeader(const Options& o, bool first)
{
    std::uint16_t flags = 0;
    if (o.volumeSize)
        flags |= 0x0001 | (o.newNumbering ? 0x0010 : 0) | (first && o.endBlock ? 0x0100 : 0);
    const bool comment = first && !o.archiveComment.empty();
    if (comment)
        flags |= 0x0002;
    if (o.solid)
        flags |= 0x0008;
    // The two trailing fields written after the start are zero; without a comment the header is 13
    // bytes.
    Bytes h = BlockStart(0x73, flags, 13);
    Put16(h, 0);
    Put32(h, 0);
    SetCrc(h, 13);
    // The comment enlarges the size field, but the CRC is still computed over the first 13 bytes.
    if (comment) {
        const Bytes block = CommentBlock(o.archiveComment);
        h.insert(h.end(), block.begin(), block.end());
        h[5] = h.size() & 0xFF;
        h[6] = h.size() >> 8 & 0xFF;
        SetCrc(h, 13);
    }
    return h;
}

Bytes EndBlock(bool more)
{
    // The low flag is set when another volume follows this one.
    Bytes h = BlockStart(0x7B, 0x4000 | (more ? 0x0001 : 0), 7);
    SetCrc(h, 7);
    return h;
}

std::vector<std::string> VolumeNames(const std::string& out, std::size_t count, bool newNumbering)
{
    // Strips a trailing ".rar". New numbering pads to at least two digits, or to the width of the
    // count: 120 volumes give part001. Old numbering runs .rar, .r00 to .r99, then .s00 and on.
    std::string stem = out;
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".rar") == 0)
        stem.resize(stem.size() - 4);
    std::vector<std::string> names;
    const int width = std::max<int>(2, static_cast<int>(std::to_string(count).size()));
    for (std::size_t i = 0; i < count; ++i) {
        if (newNumbering) {
            std::string number = std::to_string(i + 1);
            number.insert(0, width - number.size(), '0');
            names.push_back(stem + ".part" + number + ".rar");
        } else if (i == 0) {
            names.push_back(stem + ".rar");
        } else {
            char ext[8];
            std::snprintf(ext, sizeof ext, ".%c%02d", static_cast<char>('r' + (i - 1) / 100),
                          static_cast<int>((i - 1) % 100));
            names.push_back(stem + ext);
        }
    }
    return names;
}

std::vector<Bytes> WriteVolumes(const Options& o, const std::vector<Entry>& entries)
{
    // Each volume opens with the marker and a main header. Entries are placed in order and split
    // across volumes by their packed bytes.
    std::vector<Bytes> volumes;
    Bytes current;
    bool fresh = true; // no file data in the current volume yet
    // fresh is reset for each new volume: it says no file data has gone into the current volume
    // yet.
    auto open = [&]() {
        static const std::uint8_t marker[] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
        current.assign(std::begin(marker), std::end(marker));
        fresh = true;
        const Bytes main = MainHeader(o, volumes.empty());
        current.insert(current.end(), main.begin(), main.end());
    };
    auto close = [&](bool more) {
        if (o.endBlock) {
            const Bytes end = EndBlock(more);
            current.insert(current.end(), end.begin(), end.end());
        }
        volumes.push_back(current);
    };
    open();
    for (const Entry& e : entries) {
        std::uint64_t done = 0;
        bool first = true;
        do {
            const std::uint64_t left = e.packed.size() - done;
            // Measured once with zero values, since the header's length does not depend on sizes,
            // flags or CRC.
            const std::size_t headerSize = FileHeaderBytes(o, e, 0, false, false, 0).size();
            std::uint64_t room = left;
            if (o.volumeSize) {
                // Room is what remains after the header and, with --end-block, the 7-byte end
                // block.
                const std::uint64_t used = current.size() + headerSize + (o.endBlock ? 7 : 0);
                room = o.volumeSize > used ? o.volumeSize - used : 0;
                // With data left and no room, a new volume is opened; if this volume has no file
                // data yet, even a fresh one cannot hold a header, so the run stops. An empty
                // entry needs no room and is always written.
                if (room == 0 && left > 0) {
                    if (fresh)
                        Die("--volume-size is too small for a header");
                    close(true);
                    open();
                    continue;
                }
            }
            const std::uint64_t part = std::min(left, room);
            const bool splitAfter = done + part < e.packed.size();
            // A part that continues elsewhere carries the CRC of its own packed bytes; the final
            // part carries the CRC of the whole unpacked data.
            const std::uint32_t crc =
                splitAfter ? Crc(e.packed.data() + done, part) : Crc(e.data.data(), e.data.size());
            const Bytes header = FileHeaderBytes(o, e, part, !first, splitAfter, crc);
            current.insert(current.end(), header.begin(), header.end());
            current.insert(current.end(), e.packed.begin() + done, e.packed.begin() + done + part);
            done += part;
            first = false;
            fresh = false;
            // A split always ends the volume; the loop then writes the next part in a fresh one.
            if (splitAfter) {
                close(true);
                open();
            }
        } while (done < e.packed.size());
    }
    // The last volume says no volume follows.
    close(false);
    return volumes;
}

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Die("cannot read " + path);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    // Options run until the first argument not starting with "--"; value() consumes the next
    // argument and stops with an error if there is none.
    std::vector<std::string> args(argv + 1, argv + argc);
    std::size_t i = 0;
    auto value = [&]() -> std::string {
        if (i + 1 >= args.size())
            Die("missing value after " + args[i]);
        return args[++i];
    };
    for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
        const std::string& a = args[i];
        if (a == "--solid")
            o.solid = true;
        else if (a == "--store")
            o.store = true;
        else if (a == "--version")
            o.version = std::stoi(value());
        else if (a == "--mode") {
            const std::string m = value();
            if (m.rfind("audio:", 0) == 0) {
                o.settings.mode = "audio";
                // "audio:C" sets audio mode and takes the channel count from the part after the
                // colon.
                o.settings.audioChannels = std::stoi(m.substr(6));
            } else {
                o.settings.mode = m;
            }
        } else if (a == "--block-ops")
            o.settings.blockOps = std::stoi(value());
        else if (a == "--seed")
            o.settings.seed = static_cast<std::uint32_t>(std::stoul(value()));
        else if (a == "--chain")
            o.settings.chain = std::stoi(value());
        else if (a == "--volume-size")
            o.volumeSize = std::stoull(value());
        else if (a == "--new-numbering")
            o.newNumbering = true;
        else if (a == "--end-block")
            o.endBlock = true;
        else if (a == "--large")
            o.large = true;
        else if (a == "--ext-time")
            o.extTime = true;
        else if (a == "--archive-comment")
            o.archiveComment = value();
        else if (a == "--file-comment")
            o.fileComment = value();
        else if (a == "--names")
            o.names = value();
        else if (a == "--host")
            o.host = std::stoi(value());
        else if (a == "--encrypted")
            o.encrypted = true;
        else if (a == "--stats")
            o.statsFile = value();
        else
            Die("unknown option " + a);
    }
    // At least OUT and one INPUT are required.
    if (args.size() - i < 2)
        Die("usage: rar2enc [options] OUT.rar INPUT[=NAME]...");
    const std::string out = args[i++];

    std::vector<Entry> entries;
    for (; i < args.size(); ++i) {
        std::string source = args[i];
        std::string name = source;
        // The first '=' splits the path from the archive name; without one, the path itself is the
        // name.
        const std::size_t eq = source.find('=');
        if (eq != std::string::npos) {
            name = source.substr(eq + 1);
            source = source.substr(0, eq);
        }
        std::replace(name.begin(), name.end(), '/', '\\');
        Entry e;
        e.folder = std::filesystem::is_directory(source);
        if (!e.folder)
            e.data = ReadFile(source);
        // "unicode" stores plain + encoded names, "utf8" stores the UTF-8 bytes; both set the
        // Unicode flag.
        if (o.names == "unicode") {
            e.unicode = true;
            e.field = EncodeUnicodeName(Utf16(name));
        } else if (o.names == "utf8") {
            e.unicode = true;
            e.field = name;
        } else {
            e.field = name;
        }
        entries.push_back(std::move(e));
    }

    Stats stats;
    stats.enabled = !o.statsFile.empty();
    if (o.store) {
        for (Entry& e : entries)
            e.packed = e.data;
    } else {
        // Folders carry no data and take no part in the stream.
        std::unique_ptr<StreamEncoder> encoder;
        bool started = false;
        for (Entry& e : entries) {
            if (e.folder)
                continue;
            // Non-solid archives get a fresh encoder per file. Solid ones share one encoder, and
            // only files after the first are marked as continuing.
            if (!o.solid || !encoder)
                encoder = std::make_unique<StreamEncoder>(o.settings, stats);
            e.solid = o.solid && started;
            encoder->AddFile(e.data, e.solid);
            started = true;
            // A non-solid encoder holds a single file, so Finish returns exactly one buffer.
            if (!o.solid)
                e.packed = encoder->Finish().at(0);
        }
        if (o.solid && encoder) {
            // Buffers come back in AddFile order, matching the non-folder entries in order.
            const std::vector<Bytes> packed = encoder->Finish();
            std::size_t k = 0;
            for (Entry& e : entries)
                if (!e.folder)
                    e.packed = packed.at(k++);
        }
    }

    const std::vector<Bytes> volumes = WriteVolumes(o, entries);
    const std::vector<std::string> names =
        o.volumeSize ? VolumeNames(out, volumes.size(), o.newNumbering) : std::vector<std::string>{out};
    for (std::size_t v = 0; v < volumes.size(); ++v) {
        std::ofstream file(names[v], std::ios::binary);
        file.write(reinterpret_cast<const char*>(volumes[v].data()), static_cast<std::streamsize>(volumes[v].size()));
        if (!file)
            Die("cannot write " + names[v]);
        // Each written volume's name is printed, one per line.
        std::cout << names[v] << "\n";
    }
    if (!o.statsFile.empty()) {
        // One "key count" line per counter, in key order since the map is sorted.
        std::ofstream file(o.statsFile);
        for (const auto& [key, count] : stats.counts)
            file << key << " " << count << "\n";
    }
    return 0;
}
