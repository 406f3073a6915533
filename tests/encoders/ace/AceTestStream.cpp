/*
 * Turns an entry's bytes into ACE 1.0 LZ77 or ACE 2.0 blocked bits. EntryEncoder::Encode walks the
 * segments, enters each mode and records Items. These are LZ77 parses against the shared History
 * (of the EXE image or DELTA planes where those apply), SOUND residuals, Rice-coded PIC errors and
 * mode instructions. Write then counts the Items into blocks, plans each block's prefix codes from
 * those counts and replays the Items through BitWriter, codes before symbols, so nothing is
 * written until the whole entry is parsed. History keeps every byte appended so far, with hash
 * chains for 3-byte and 2-byte matches.
 */
#include "AceTestStream.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "AceTestBits.h"

namespace acetest {

namespace {

// Marks an empty hash head or the end of a chain.
constexpr std::uint32_t None = 0xFFFFFFFF;
// previous_ is a ring of 2^22 links indexed by position modulo 2^22, the largest reach a
// dictionary allows.
constexpr unsigned PreviousBits = 22;
constexpr unsigned HashBits = 22;
// Main symbols are 0 to 255 for literals and 256 to 259 for the four repeat slots. They continue
// with 260 plus the bit count of distance − 1 (up to 282 for 22 bits), and 283 for the mode
// instruction.
constexpr unsigned MainSymbols = 284;
constexpr unsigned LengthSymbols = 255;
// SOUND symbols are 0 to 31 for zero runs and 0 to 255 for residuals (plus 32 on the adaptive
// codes, so up to 287), with 288 for the mode instruction.
constexpr unsigned SoundSymbols = 289;
constexpr unsigned LzWidth = 11;
constexpr unsigned SoundWidth = 10;
constexpr unsigned ModeSymbol = 283;
constexpr unsigned SoundModeSymbol = 288;
constexpr unsigned DeltaMode = 1, ExeMode = 2, PicMode = 7;

bool IsSound(unsigned mode) { return mode >= 3 && mode <= 6; }

// Counts significant bits: 0 gives 0, 1 gives 1, 5 gives 3.
unsigned BitCount(std::uint32_t value)
{
    unsigned n = 0;
    for (; value; value >>= 1)
        ++n;
    return n;
}

// Reads the low byte as a signed byte: 200 gives −56.
int AsSigned(int value) { return std::int8_t(std::uint8_t(value & 0xFF)); }

// Which channel codes byte i of a SOUND run (i mod 4), for modes 3 to 6.
unsigned ChannelFor(unsigned mode, std::size_t index)
{
    // Mode 3 codes every byte with channel 0 and mode 4 alternates two channels. Modes 5 and 6
    // spread bytes over three channels in a four-byte pattern.
    static const unsigned table[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 0, 2}, {1, 0, 2, 0}};
    return table[mode - 3][index % 4];
}

unsigned ChannelsOf(unsigned mode) { return mode == 3 ? 1 : mode == 4 ? 2 : 3; }

// One step of the output, kept in order. Main goes through the block's main and length codes with
// extra bits between, Raw is written as bits unchanged, and Sound goes through one of its
// session's codes.
struct Item {
    enum Kind : std::uint8_t { Main, Raw, Sound };
    Kind kind;
    std::uint8_t count;   // Main: extra distance bits; Raw: bits
    std::uint16_t symbol; // Main, Sound
    std::int16_t length;  // Main: the length symbol, -1 for none
    std::uint8_t code;    // Sound: which of the session's codes
    std::uint32_t value;  // Main: the extra bits; Raw: the bits
    std::uint32_t session;
};

// One SOUND channel: how its residuals are being coded, and its predictor.
struct SoundChannel {
    int state = 0; // 0 plain, 1 after a zero run, 2 within one
    // In state 2, run counts the channel's zero bytes still to pass.
    unsigned run = 0;
    // adaptCount is a decaying sum of residuals that chooses between the channel's first two
    // codes.
    int adaptCount = 0;
    unsigned adaptCode = 0;

    int last = 0;
    unsigned bytes = 0;
    int weight[4] = {};
    int history[4] = {};
    unsigned miss[9] = {};
    int votes[2] = {};
    int votesBefore[2] = {};

    // Takes eight times the last sample plus the weighted steps, divides by 8 and cuts the result
    // to a byte.
    int Linear() const
    {
        int sum = last * 8;
        for (int k = 0; k < 4; ++k)
            sum += weight[k] * history[k];
        return std::uint8_t(sum >> 3);
    }
    // votes[0] sums the error bits of the linear prediction and votes[1] those of repeating the
    // last sample. The smaller total wins, and ties go to the linear prediction.
    int Prediction() const { return votes[0] > votes[1] ? last : Linear(); }
    // Must run after Prediction for each byte, because the residual is taken against the state
    // before the byte is learned.
    void Learn(std::uint8_t out)
    {
        const int linear = Linear();
        const int sample = AsSigned(out);
        ++bytes;
        const int error = 8 * AsSigned(linear - sample);
        // miss[2k] and miss[2k+1] hold what moving weight k down or up would have cost; miss[8]
        // holds the cost of leaving all weights.
        for (int k = 0; k < 4; ++k) {
            miss[2 * k] += unsigned(std::abs(error - history[k]));
            miss[2 * k + 1] += unsigned(std::abs(error + history[k]));
        }
        miss[8] += unsigned(std::abs(error));
        const int step = AsSigned(sample - last);
        votes[0] += int(BitCount(unsigned(std::abs(AsSigned(error / 8)))));
        votes[1] += int(BitCount(unsigned(std::abs(AsSigned(last - sample)))));
        last = sample;
        if (bytes % 32 == 0) {
            // Every 32 bytes the cheapest choice moves one weight by 1, within −17 to 17. Ties go
            // to the lowest index, and leaving the weights wins only when strictly cheapest.
            unsigned best = 8;
            for (int m = 7; m >= 0; --m)
                if (miss[m] <= miss[best])
                    best = unsigned(m);
            std::fill(std::begin(miss), std::end(miss), 0u);
            if (best < 8) {
                int& w = weight[best / 2];
                if (best % 2 == 0 && w >= -16)
                    --w;
                if (best % 2 == 1 && w <= 16)
                    ++w;
            }
            // Every 256 bytes the votes become the count since the previous 256-byte mark: totals
            // of V1 and then V1+V2 become V1 and then V2, so older windows drop out.
            if (bytes % 256 == 0)
                for (int k = 0; k < 2; ++k) {
                    votes[k] -= votesBefore[k];
                    votesBefore[k] = votes[k];
                }
        }
        // history[0] is the latest step and history[1] its change from the step before; the older
        // entries shift down.
        history[3] = history[2];
        history[2] = history[1];
        history[1] = step - history[0];
        history[0] = step;
    }
};

// Holds per PIC context the pixels seen, the guess in use, and a running error sum for the Rice
// width, starting at 4. It also keeps each guess's miss bits.
struct PicContext {
    int seen = 0;
    int pick = 0;
    int sum = 4;
    int misses[4] = {};
};

// Quantizes a difference to −4 to 4: 5 gives 2, −21 gives −4.
int Level(int d)
{
    const int magnitude = std::abs(d);
    const int level = magnitude == 0 ? 0 : magnitude <= 2 ? 1 : magnitude <= 6 ? 2 : magnitude <= 20 ? 3 : 4;
    return d < 0 ? -level : level;
}

// Filter 1 subtracts the left byte and filter 2 eleven sixteenths of it, both offset by 128 and
// cut to a byte: value 100 with left 64 gives 164 and 184.
int PicFilter(int kind, int value, int left)
{
    switch (kind) {
    case 0: return value;
    case 1: return std::uint8_t(128 + value - left);
    default: return std::uint8_t(128 + value - (left * 11) / 16);
    }
}

class EntryEncoder {
public:
    // Matches reach 2^min(dictionaryBits, 22) bytes back: 16 bits give 65536.
    EntryEncoder(const Entry& entry, History& history, const Options& options)
        : entry_(entry), history_(history), options_(options),
          reach_(std::size_t(1) << std::min(entry.dictionaryBits, 22u)), blocked_(entry.method == Method::Blocked)
    {
    }

    Bytes Encode();

private:
    // A length of −1 means no length symbol follows, as for literals and the mode symbol.
    void MainItem(unsigned symbol, unsigned extraCount, std::uint32_t extra, int length)
    {
        items_.push_back({Item::Main, std::uint8_t(extraCount), std::uint16_t(symbol), std::int16_t(length), 0, extra,
                          0});
    }
    void RawItem(std::uint32_t value, unsigned count)
    {
        items_.push_back({Item::Raw, std::uint8_t(count), 0, -1, 0, value, 0});
    }
    void SoundItem(unsigned code, unsigned symbol)
    {
        items_.push_back({Item::Sound, 0, std::uint16_t(symbol), -1, std::uint8_t(code), 0, session_});
    }
    void RiceItem(std::uint32_t value, unsigned width);

    void Parse(std::size_t start, std::size_t end);
    void LzBytes(const std::uint8_t* bytes, std::size_t size);
    void Instruction(const Segment& next);
    void Enter(const Segment& segment);
    void DeltaBytes(const Segment& segment, const std::uint8_t* bytes, std::size_t size, const Segment* next);
    void SoundBytes(const std::uint8_t* bytes, std::size_t size);
    void PicBytes(const std::uint8_t* bytes, std::size_t size, bool toEnd);
    Bytes Write() const;

    const Entry& entry_;
    History& history_;
    const Options& options_;
    const std::size_t reach_;
    const bool blocked_;
    std::vector<Item> items_;
    std::uint32_t last_[4] = {}; // distances less one, the latest first
    unsigned mode_ = 0;
    std::uint8_t deltaLast_ = 0;
    bool sentEarly_ = false;

    std::uint32_t session_ = 0;
    std::vector<unsigned> sessionCodes_ = {0};
    unsigned soundMode_ = 3;
    std::size_t soundRun_ = 0; // bytes of the current SOUND run
    std::array<SoundChannel, 3> channels_;

    unsigned picWidth_ = 0, picPlanes_ = 0, picRows_ = 0;
    Bytes above_;
    std::vector<PicContext> contexts_;
};

// Writes the low `width` bits, then value >> width one bits in pieces of at most 32, then a zero:
// value 13 with width 2 gives 01, 111, 0.
void EntryEncoder::RiceItem(std::uint32_t value, unsigned width)
{
    if (width > 0)
        RawItem(value & ((1u << width) - 1), width);
    for (std::uint32_t ones = value >> width; ones > 0;) {
        const unsigned take = std::min<std::uint32_t>(ones, 32);
        RawItem(take == 32 ? 0xFFFFFFFF : (1u << take) - 1, take);
        ones -= take;
    }
    RawItem(0, 1);
}

// Parses greedily. At each position it finds the best repeat distance and the best new match, and
// the repeat wins when it is at most one byte shorter.
void EntryEncoder::Parse(std::size_t start, std::size_t end)
{
    for (std::size_t pos = start; pos < end;) {
        const std::size_t most = end - pos;
        // Matches may not reach before the chain start (the entry's start unless solid) nor beyond
        // the dictionary.
        const std::size_t reach = std::min(pos - history_.ChainStart(), reach_);
        std::size_t repeatLength = 0;
        unsigned slot = 0;
        for (unsigned r = 0; options_.repeats && r < 4; ++r) {
            const std::size_t distance = std::size_t(last_[r]) + 1;
            if (distance > reach)
                continue;
            // Slots 0 and 1 allow repeats of 2 to 256 bytes, slots 2 and 3 repeats of 3 to 257.
            const std::size_t length =
                history_.MatchLength(pos, distance, std::min<std::size_t>(most, r < 2 ? 256 : 257));
            if (length >= (r < 2 ? 2u : 3u) && length > repeatLength) {
                repeatLength = length;
                slot = r;
            }
        }
        const History::Match match = history_.Find(pos, reach, most, options_);
        if (repeatLength >= 2 && repeatLength + 1 >= match.length) {
            const std::uint32_t value = last_[slot];
            // A used repeat distance moves to the front and the ones before it shift back by one.
            for (unsigned k = slot; k > 0; --k)
                last_[k] = last_[k - 1];
            last_[0] = value;
            MainItem(256 + slot, 0, 0, int(repeatLength) - (slot < 2 ? 2 : 3));
            pos += repeatLength;
        } else if (match.length >= 2) {
            // Distances are sent as distance − 1 by bit count, with the top bit implied. Distance
            // 100 gives 99: seven bits, symbol 267 and six extra bits holding 35. Distance 1 gives
            // symbol 260 with no extra bits.
            const std::uint32_t value = std::uint32_t(match.distance - 1);
            const unsigned bits = BitCount(value);
            const unsigned extra = bits >= 2 ? bits - 1 : 0;
            // The length symbol is the length less the shortest match a distance of this size
            // allows.
            const int shortest = value < 256 ? 2 : value < 8192 ? 3 : 4;
            MainItem(260 + bits, extra, extra ? value - (1u << extra) : 0, int(match.length) - shortest);
            last_[3] = last_[2];
            last_[2] = last_[1];
            last_[1] = last_[0];
            last_[0] = value;
            pos += match.length;
        } else {
            MainItem(history_.Data()[pos], 0, 0, -1);
            ++pos;
        }
    }
}

void EntryEncoder::LzBytes(const std::uint8_t* bytes, std::size_t size)
{
    // History bytes before start serve as the dictionary; Parse codes only the new stretch.
    const std::size_t start = history_.Size();
    history_.Append(bytes, size);
    Parse(start, start + size);
}

void EntryEncoder::Instruction(const Segment& next)
{
    // Only blocked entries carry mode instructions.
    if (!blocked_)
        throw std::invalid_argument("modes are ACE 2.0's");
    // The escape depends on the mode in force. In PIC it is a 0 bit, where rows start with a 1. In
    // SOUND it is symbol 288 through the channel that would code the next byte (its third code
    // after a zero run). Otherwise it is main symbol 283. The new mode follows in 8 bits, then its
    // parameters.
    if (mode_ == PicMode) {
        RawItem(0, 1);
    } else if (IsSound(mode_)) {
        const unsigned channel = ChannelFor(soundMode_, soundRun_);
        const SoundChannel& c = channels_[channel];
        if (c.state == 2)
            throw std::logic_error("a SOUND run ends within a zero run");
        SoundItem(3 * channel + (c.state == 1 ? 2 : c.adaptCode), SoundModeSymbol);
    } else {
        MainItem(ModeSymbol, 0, 0, -1);
    }
    RawItem(next.mode, 8);
    if (options_.coverage && next.mode < 8)
        ++options_.coverage->modeInstructions[next.mode];
    if (next.mode == DeltaMode) {
        // DELTA sends an 8-bit record size and a 17-bit block length, so a block must be 1 to
        // 131071 bytes of whole records.
        if (next.deltaDistance == 0 || next.deltaDistance > 255 || next.deltaLength == 0 || next.deltaLength > 131071 ||
            next.deltaLength % next.deltaDistance != 0)
            throw std::invalid_argument("DELTA parameters");
        RawItem(next.deltaDistance, 8);
        RawItem(next.deltaLength, 17);
    } else if (next.mode == ExeMode) {
        RawItem(next.exeVariant, 8);
    } else if (next.mode > PicMode) {
        throw std::invalid_argument("no such mode");
    }
}

// What a mode instruction does once it takes effect.
void EntryEncoder::Enter(const Segment& segment)
{
    // Changing into a SOUND mode starts a new session with fresh predictors and three codes per
    // channel. The same SOUND mode sent again keeps them and only restarts channel counting.
    if (IsSound(segment.mode)) {
        if (segment.mode != mode_) {
            ++session_;
            sessionCodes_.push_back(3 * ChannelsOf(segment.mode));
            channels_ = {};
            soundMode_ = segment.mode;
        }
        soundRun_ = 0;
    } else if (segment.mode == PicMode && mode_ != PicMode) {
        if (segment.picWidth == 0 || segment.picPlanes == 0)
            throw std::invalid_argument("PIC parameters");
        picWidth_ = segment.picWidth;
        picPlanes_ = segment.picPlanes;
        picRows_ = 0;
        RiceItem(picWidth_, 12);
        RiceItem(picPlanes_, 2);
        above_.assign(picWidth_ + picPlanes_, 0);
        // Two sets of 365 contexts serve plane 0 and the other planes. Three levels of −4 to 4
        // combined as 81a + 9b + c span −364 to 364, and the absolute value is taken.
        contexts_.assign(2 * 365, PicContext{});
    }
    mode_ = segment.mode;
}

// Codes DELTA in blocks of deltaLength; deltaLast_ carries the running byte across blocks and
// segments.
void EntryEncoder::DeltaBytes(const Segment& segment, const std::uint8_t* bytes, std::size_t size, const Segment* next)
{
    if (size % segment.deltaDistance != 0)
        throw std::invalid_argument("a DELTA stretch of whole records");
    Segment current = segment;
    for (std::size_t done = 0; done < size;) {
        const std::size_t block = std::min<std::size_t>(current.deltaLength, size - done);
        // A shorter last block gets its own instruction with its length: 1000 bytes in blocks of
        // 400 go as 400, 400, then an instruction and 200.
        if (block < current.deltaLength) {
            current.deltaLength = unsigned(block);
            Instruction(current);
            Enter(current);
        }
        const Bytes planes = DeltaBlock(Bytes(bytes + done, bytes + done + block), current.deltaDistance, deltaLast_);
        const std::size_t start = history_.Size();
        history_.Append(planes.data(), planes.size());
        done += block;
        const std::size_t early = segment.earlyChange;
        // With earlyChange, the next segment's instruction goes in among the last block's symbols,
        // that many bytes before its end. sentEarly_ keeps Encode from sending it again.
        if (next && done == size && early > 0 && early < block) {
            Parse(start, start + block - early);
            Instruction(*next);
            sentEarly_ = true;
            if (options_.coverage)
                ++options_.coverage->earlyChanges;
            Parse(start + block - early, start + block);
        } else {
            Parse(start, start + block);
        }
    }
}

void EntryEncoder::SoundBytes(const std::uint8_t* bytes, std::size_t size)
{
    // The first pass predicts each byte and folds the residual into an unsigned value (0, −1, 1,
    // −2 give 0, 1, 2, 3), so the coding pass can look ahead at zeros.
    std::vector<unsigned> values(size);
    for (std::size_t i = 0; i < size; ++i) {
        SoundChannel& c = channels_[ChannelFor(soundMode_, i)];
        const int residual = AsSigned(bytes[i] - c.Prediction());
        values[i] = unsigned(residual >= 0 ? 2 * residual : -2 * residual - 1);
        c.Learn(bytes[i]);
    }
    // Counts zeros ahead in the same channel, at most 32, skipping other channels' bytes.
    const auto zerosAhead = [&](std::size_t from, unsigned channel) {
        unsigned zeros = 0;
        for (std::size_t j = from; j < size && zeros < 32; ++j) {
            if (ChannelFor(soundMode_, j) != channel)
                continue;
            if (values[j] != 0)
                break;
            ++zeros;
        }
        return zeros;
    };
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned channel = ChannelFor(soundMode_, i);
        SoundChannel& c = channels_[channel];
        // A run needs at least 2 zeros and is sent as its length less 1 through the adaptive code.
        // For 3 zeros, 2 is sent and run counts 2, 1, 0 over them; the channel's next value then
        // goes through its third code without the +32 offset.
        if (c.state == 0 && values[i] == 0 && zerosAhead(i, channel) >= 2) {
            c.run = zerosAhead(i, channel) - 1;
            SoundItem(3 * channel + c.adaptCode, c.run);
            c.state = 2;
        }
        if (c.state == 2) {
            if (c.run == 0)
                c.state = 1;
            else
                --c.run;
        } else if (c.state == 1) {
            SoundItem(3 * channel + 2, values[i]);
            c.state = 0;
        } else {
            // Plain values add 32 to stay clear of run lengths. adaptCount keeps 7/8 of itself
            // plus the value and picks the second code above 40.
            SoundItem(3 * channel + c.adaptCode, values[i] + 32);
            c.adaptCount = c.adaptCount * 7 / 8 + int(values[i]);
            c.adaptCode = c.adaptCount > 40 ? 1 : 0;
        }
    }
    // Instruction reads this to find the channel of the next byte.
    soundRun_ = size;
    history_.Append(bytes, size);
}

void EntryEncoder::PicBytes(const std::uint8_t* bytes, std::size_t size, bool toEnd)
{
    if (size % picWidth_ != 0 && !toEnd)
        throw std::invalid_argument("PIC rows end within the entry");
    // The row has picPlanes_ spare bytes past the width, left at zero, so the up-right neighbour
    // of the last columns reads 0.
    Bytes row(picWidth_ + picPlanes_);
    for (std::size_t done = 0; done < size; done += picWidth_) {
        std::fill(row.begin(), row.end(), 0);
        std::copy_n(bytes + done, std::min<std::size_t>(picWidth_, size - done), row.begin());
        // Each row starts with a 1 bit, which tells it apart from a mode instruction's 0 bit.
        RawItem(1, 1);
        for (unsigned plane = 0; plane < picPlanes_; ++plane) {
            // Plane 0 is never filtered. Other planes cycle filters by row and plane and send the
            // choice in 2 bits.
            const int filter = plane == 0 ? 0 : int((picRows_ + plane) % 3);
            if (plane > 0)
                RawItem(unsigned(filter), 2);
            if (options_.coverage)
                ++options_.coverage->picFilters[filter];
            PicContext* model = contexts_.data() + (plane == 0 ? 0 : 365);
            int up = filter ? 128 : 0;
            int left = up, upLeft = up, current = up;
            // Neighbours come from the stored row above, filtered as the current row is, with each
            // plane's bytes stepping by picPlanes_.
            int upRight = PicFilter(filter, above_[plane], plane > 0 ? above_[plane - 1] : 0);
            for (std::size_t col = plane; col < picWidth_; col += picPlanes_) {
                upLeft = up;
                up = upRight;
                left = current;
                upRight = PicFilter(filter, above_[col + picPlanes_], above_[col + picPlanes_ - 1]);
                PicContext& c =
                    model[std::abs(81 * Level(upRight - up) + 9 * Level(up - upLeft) + Level(upLeft - left))];
                current = PicFilter(filter, row[col], col > 0 ? row[col - 1] : 0);
                const int guesses[4] = {up, left, (up + left) / 2, std::uint8_t(up + left - upLeft)};
                ++c.seen;
                // The Rice width is the bit count of the context's average error: a sum of 20 over
                // 4 seen gives 5 and width 3.
                const unsigned width = BitCount(unsigned(c.sum / c.seen));
                const int error = AsSigned(current - guesses[c.pick]);
                RiceItem(unsigned(error >= 0 ? 2 * error : -2 * error - 1), width);
                c.sum += std::abs(error);
                // At 128 pixels the count and sum halve, keeping the average but weighting new
                // errors more.
                if (c.seen == 128) {
                    c.seen = 64;
                    c.sum /= 2;
                }
                bool halve = false;
                for (int m = 0; m < 4; ++m) {
                    const int miss = AsSigned(current - guesses[m]);
                    c.misses[m] += int(BitCount(unsigned(miss >= 0 ? 2 * miss : -2 * miss - 1)));
                    halve = halve || c.misses[m] > 127;
                }
                // The next pixel in this context uses the guess with the fewest miss bits, the
                // lowest on ties; all misses halve once any passes 127.
                c.pick = int(std::min_element(c.misses, c.misses + 4) - c.misses);
                if (halve)
                    for (int& m : c.misses)
                        m /= 2;
            }
        }
        // Only the row's bytes are kept as the row above; the spare tail stays zero.
        std::copy_n(row.begin(), picWidth_, above_.begin());
        ++picRows_;
    }
    history_.Append(bytes, size);
}

// The bytes the LZ77 coder sees for EXE stretches: each chunk's call operands made absolute,
// a chunk's tail from an E8 or E9 on left to the next chunk when that is EXE too.
Bytes ExeImage(const Bytes& data, const std::vector<Segment>& segments, Coverage* coverage)
{
    // Operands get offsets from the entry's start added, and they are read from data, so a
    // rewritten operand never feeds another.
    Bytes image = data;
    std::size_t offset = 0;
    for (std::size_t s = 0; s < segments.size();) {
        if (segments[s].mode != ExeMode) {
            offset += segments[s++].length;
            continue;
        }
        std::size_t chunk = offset;
        for (; s < segments.size() && segments[s].mode == ExeMode; ++s) {
            const std::size_t end = offset + segments[s].length;
            const std::size_t size = end - chunk;
            std::size_t i = 0;
            // Stops when fewer than five bytes remain in the chunk. An E8 with a nonzero variant
            // takes a 4-byte operand; other E8 and E9 bytes take a 2-byte one, modulo 65536.
            while (i + 4 < size) {
                const std::size_t at = chunk + i;
                if (data[at] == 0xE8 && segments[s].exeVariant) {
                    std::uint32_t v = 0;
                    for (int k = 3; k >= 0; --k)
                        v = v << 8 | data[at + 1 + k];
                    v += std::uint32_t(at);
                    for (int k = 0; k < 4; ++k)
                        image[at + 1 + k] = std::uint8_t(v >> (8 * k));
                    i += 5;
                } else if (data[at] == 0xE8 || data[at] == 0xE9) {
                    const std::uint16_t v = std::uint16_t((data[at + 1] | data[at + 2] << 8) + at);
                    image[at + 1] = std::uint8_t(v);
                    image[at + 2] = std::uint8_t(v >> 8);
                    i += 3;
                } else {
                    ++i;
                }
            }
            // The next chunk starts at the first E8 or E9 after the scan's stop point, or at this
            // segment's end if there is none.
            std::size_t carry = end;
            for (std::size_t k = i + 1; i < size && k < size; ++k)
                if (data[chunk + k] == 0xE8 || data[chunk + k] == 0xE9) {
                    carry = chunk + k;
                    break;
                }
            if (coverage && s + 1 < segments.size() && segments[s + 1].mode == ExeMode)
                coverage->exeCarried += end - carry;
            chunk = carry;
            offset = end;
        }
    }
    return image;
}

Bytes EntryEncoder::Encode()
{
    // Non-blocked entries and entries without segments are one LZ77 segment. A zero length takes
    // the rest, and the lengths must add up to the entry's size.
    std::vector<Segment> segments = entry_.segments;
    if (!blocked_ || segments.empty())
        segments = {Segment{}};
    std::size_t left = entry_.data.size();
    for (Segment& segment : segments) {
        if (segment.length == 0)
            segment.length = left;
        if (segment.length > left)
            throw std::invalid_argument("segments longer than the entry");
        left -= segment.length;
    }
    if (left != 0)
        throw std::invalid_argument("segments shorter than the entry");
    // The EXE image is made for the whole entry up front because a chunk's tail carries into the
    // next segment.
    const Bytes image = ExeImage(entry_.data, segments, options_.coverage);

    std::size_t offset = 0;
    for (std::size_t s = 0; s < segments.size(); ++s) {
        const Segment& segment = segments[s];
        // Every segment except a first plain LZ77 one without announce sends an instruction,
        // unless DeltaBytes already sent it early.
        const bool instruct = s > 0 || segment.mode != 0 || segment.announce;
        if (instruct && !sentEarly_)
            Instruction(segment);
        sentEarly_ = false;
        Enter(segment);
        const std::uint8_t* bytes = entry_.data.data() + offset;
        const Segment* next = s + 1 < segments.size() ? &segments[s + 1] : nullptr;
        switch (segment.mode) {
        case 0: LzBytes(bytes, segment.length); break;
        case DeltaMode: DeltaBytes(segment, bytes, segment.length, next); break;
        // History receives the EXE image, the DELTA planes and the raw SOUND and PIC bytes, so
        // later matches search those.
        case ExeMode: LzBytes(image.data() + offset, segment.length); break;
        case PicMode: PicBytes(bytes, segment.length, !next); break;
        default: SoundBytes(bytes, segment.length); break;
        }
        offset += segment.length;
    }
    return Write();
}

Bytes EntryEncoder::Write() const
{
    // Counts are kept per block, so each block's codes fit its own symbols.
    struct LzBlock {
        std::vector<std::uint64_t> main = std::vector<std::uint64_t>(MainSymbols);
        std::vector<std::uint64_t> length = std::vector<std::uint64_t>(LengthSymbols);
        std::uint32_t symbols = 0;
        SentCode mainCode, lengthCode;
    };
    struct SoundBlock {
        std::uint32_t session = 0;
        std::vector<std::vector<std::uint64_t>> counts;
        std::uint32_t symbols = 0;
        std::vector<SentCode> codes;
    };
    // The 15-bit symbol count caps a block at 32767, and 0 is treated as 1.
    const std::size_t most = std::clamp<std::size_t>(options_.blockSymbols, 1, 32767);
    std::vector<LzBlock> lz;
    std::vector<SoundBlock> sound;
    for (const Item& item : items_) {
        if (item.kind == Item::Main) {
            // Only Main and Sound items count toward block size; Raw items pass through whatever
            // block is open.
            if (lz.empty() || lz.back().symbols == most)
                lz.emplace_back();
            ++lz.back().main[item.symbol];
            if (item.length >= 0)
                ++lz.back().length[item.length];
            ++lz.back().symbols;
        } else if (item.kind == Item::Sound) {
            // A SOUND block also ends where its session ends, as sessions can have different
            // numbers of codes.
            if (sound.empty() || sound.back().session != item.session || sound.back().symbols == most) {
                sound.emplace_back();
                sound.back().session = item.session;
                sound.back().counts.assign(sessionCodes_[item.session], std::vector<std::uint64_t>(SoundSymbols));
            }
            ++sound.back().counts[item.code][item.symbol];
            ++sound.back().symbols;
        }
    }
    for (std::size_t b = 0; b < lz.size(); ++b) {
        // Forced widths apply only to the first LZ block.
        if (b == 0 && options_.forced) {
            lz[b].mainCode = PlanForcedCode(options_.forced->main, LzWidth);
            lz[b].lengthCode = PlanForcedCode(options_.forced->length, LzWidth);
        } else {
            lz[b].mainCode = PlanCode(lz[b].main, MainSymbols, LzWidth, options_);
            lz[b].lengthCode = PlanCode(lz[b].length, LengthSymbols, LzWidth, options_);
        }
    }
    for (SoundBlock& block : sound)
        for (const auto& counts : block.counts)
            block.codes.push_back(PlanCode(counts, SoundSymbols, SoundWidth, options_));

    BitWriter out;
    std::size_t lzNext = 0, soundNext = 0;
    // None matches no session, so the first Sound item opens a block.
    std::uint32_t lzLeft = 0, soundLeft = 0, session = None;
    const LzBlock* lzBlock = nullptr;
    const SoundBlock* soundBlock = nullptr;
    for (const Item& item : items_) {
        switch (item.kind) {
        case Item::Main:
            // Blocks are replayed in counting order. When the open block's symbols run out, the
            // next block's codes and count are sent before its first symbol.
            if (lzLeft == 0) {
                const bool forced = lzNext == 0 && options_.forced;
                lzBlock = &lz[lzNext++];
                SendCode(out, lzBlock->mainCode, forced ? &options_.forced->mainSteps : nullptr);
                SendCode(out, lzBlock->lengthCode, forced ? &options_.forced->lengthSteps : nullptr);
                out.Put(lzBlock->symbols, 15);
                lzLeft = lzBlock->symbols;
            }
            PutSymbol(out, lzBlock->mainCode.code, item.symbol);
            out.Put(item.value, item.count);
            if (item.length >= 0)
                PutSymbol(out, lzBlock->lengthCode.code, unsigned(item.length));
            if (Coverage* c = options_.coverage) {
                ++c->mainSymbols[item.symbol];
                if (item.length >= 0)
                    ++c->lengthSymbols[item.length];
            }
            --lzLeft;
            break;
        case Item::Raw: out.Put(item.value, item.count); break;
        case Item::Sound:
            // Starting a new block on each session change mirrors the counting pass.
            if (item.session != session) {
                session = item.session;
                soundLeft = 0;
            }
            if (soundLeft == 0) {
                soundBlock = &sound[soundNext++];
                for (const SentCode& code : soundBlock->codes)
                    SendCode(out, code);
                out.Put(soundBlock->symbols, 15);
                soundLeft = soundBlock->symbols;
            }
            PutSymbol(out, soundBlock->codes[item.code].code, item.symbol);
            --soundLeft;
            if (Coverage* c = options_.coverage) {
                ++c->soundCodes[item.code % 3];
                if (item.code % 3 < 2 && item.symbol < 32)
                    ++c->soundZeroRuns;
            }
            break;
        }
    }
    return out.Finish();
}

// Multiplies the three bytes by a constant and keeps the top 22 bits.
std::uint32_t Hash3(const std::uint8_t* p)
{
    return ((std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]) * 2654435761u) >> (32 - HashBits);
}

// Forms a two-byte key that indexes head2_ directly.
std::uint32_t Pair(const std::uint8_t* p) { return std::uint32_t(p[0]) << 8 | p[1]; }

} // namespace

// head3_ and head2_ hold the latest position per key. previous_ links each position to the one
// before it with the same 3-byte hash.
History::History() : head3_(1 << HashBits, None), head2_(1 << 16, None), previous_(std::size_t(1) << PreviousBits, None)
{
}

// Earlier bytes stay in the buffer and chains; measuring reach from the chain start keeps matches
// out of them.
void History::Restart() { chainStart_ = bytes_.size(); }

void History::Append(const std::uint8_t* data, std::size_t size) { bytes_.insert(bytes_.end(), data, data + size); }

// Requires distance <= pos and pos + most within the bytes appended.
std::size_t History::MatchLength(std::size_t pos, std::size_t distance, std::size_t most) const
{
    const std::uint8_t* here = bytes_.data() + pos;
    const std::uint8_t* there = here - distance;
    std::size_t length = 0;
    // Eight bytes at a time while the data go on that far; the first differing byte is the
    // lowest set byte of the difference (little-endian loads).
    while (length + 8 <= most) {
        std::uint64_t a, b;
        std::memcpy(&a, here + length, 8);
        std::memcpy(&b, there + length, 8);
        if (a != b)
            return length + std::size_t(std::countr_zero(a ^ b) / 8);
        length += 8;
    }
    while (length < most && here[length] == there[length])
        ++length;
    return length;
}

void History::Insert(std::size_t upTo)
{
    // Positions enter the tables once, in order. A 3-byte key needs two bytes after the position
    // and a 2-byte key one.
    for (; inserted_ < upTo; ++inserted_) {
        const std::uint8_t* p = bytes_.data() + inserted_;
        if (inserted_ + 2 < bytes_.size()) {
            const std::uint32_t h = Hash3(p);
            previous_[inserted_ & ((1u << PreviousBits) - 1)] = head3_[h];
            head3_[h] = std::uint32_t(inserted_);
        }
        if (inserted_ + 1 < bytes_.size())
            head2_[Pair(p)] = std::uint32_t(inserted_);
    }
}

History::Match History::Find(std::size_t pos, std::size_t reach, std::size_t most, const Options& options)
{
    // Lazily adds every earlier position before searching, so the chains hold nothing at or after
    // pos.
    Insert(pos);
    Match best;
    if (most >= 3) {
        unsigned tries = options.chain;
        // Chains run newest first, so the first candidate beyond reach ends the walk;
        // options.chain caps the tries.
        for (std::uint32_t at = head3_[Hash3(bytes_.data() + pos)]; at != None && tries-- > 0;
             at = previous_[at & ((1u << PreviousBits) - 1)]) {
            const std::size_t distance = pos - at;
            if (distance > reach)
                break;
            const std::size_t value = distance - 1;
            // The longest match depends on distance − 1: 256 below 256, 257 below 8192, else 258.
            // The shortest is 3 below 8192, else 4.
            const std::size_t longest = value < 256 ? 256 : value < 8192 ? 257 : 258;
            const std::size_t limit = std::min(most, longest);
            // Only a longer match counts: one that differs where the best ends cannot be.
            if (best.length > 0 && (best.length >= limit || bytes_[pos + best.length] != bytes_[at + best.length]))
                continue;
            const std::size_t length = MatchLength(pos, distance, limit);
            if (length >= (value < 8192 ? 3u : 4u) && length > best.length)
                best = {length, distance};
            // Stops early once no longer match is possible.
            if (best.length == std::min<std::size_t>(most, 258))
                break;
        }
    }
    // Failing a 3-byte match, the latest earlier occurrence of the two bytes is tried if it lies
    // within 256 and within reach.
    if (options.shortMatches && best.length < 3 && most >= 2) {
        const std::uint32_t at = head2_[Pair(bytes_.data() + pos)];
        if (at != None && pos - at <= std::min<std::size_t>(reach, 256)) {
            const std::size_t length = MatchLength(pos, pos - at, std::min<std::size_t>(most, 256));
            if (length >= 2 && length > best.length)
                best = {length, pos - at};
        }
    }
    return best;
}

Bytes EncodeEntry(const Entry& entry, History& history, const Options& options)
{
    // Folders give no data and add nothing to History. Stored data is appended unchanged, so a
    // later solid entry can match it.
    if (entry.folder)
        return {};
    if (entry.method == Method::Stored) {
        history.Append(entry.data.data(), entry.data.size());
        return entry.data;
    }
    return EntryEncoder(entry, history, options).Encode();
}

Bytes CompressComment(const std::string& text)
{
    // The 15-bit length field caps a comment at 32767 bytes.
    if (text.size() > 32767)
        throw std::invalid_argument("comment too long");
    BitWriter out;
    // A comment is a 15-bit length, one main code planned from character counts with default
    // options, then each character as a literal.
    out.Put(std::uint32_t(text.size()), 15);
    std::vector<std::uint64_t> counts(MainSymbols);
    for (unsigned char c : text)
        ++counts[c];
    const SentCode code = PlanCode(counts, MainSymbols, LzWidth, Options{});
    SendCode(out, code);
    for (unsigned char c : text)
        PutSymbol(out, code.code, c);
    return out.Finish();
}

Bytes FilterCalls(const Bytes& data, bool operands32)
{
    // Codes the whole buffer as one EXE segment starting at offset 0.
    Segment whole;
    whole.mode = ExeMode;
    whole.length = data.size();
    whole.exeVariant = operands32 ? 1 : 0;
    return ExeImage(data, {whole}, nullptr);
}

Bytes DeltaBlock(const Bytes& data, unsigned distance, std::uint8_t& last)
{
    // Reorders the block into planes (bytes plane, plane + distance, …) and sends each byte as its
    // difference from the one before in that order; last carries in and out. The size must be
    // whole records.
    const std::size_t planeSize = data.size() / distance;
    Bytes out(data.size());
    std::size_t i = 0;
    for (unsigned plane = 0; plane < distance; ++plane)
        for (std::size_t q = 0; q < planeSize; ++q, ++i) {
            const std::uint8_t value = data[q * distance + plane];
            out[i] = std::uint8_t(value - last);
            last = value;
        }
    return out;
}

} // namespace acetest
