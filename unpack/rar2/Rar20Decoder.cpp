/*
 * Decodes this RAR compression into a circular window, either as LZ literals and matches or as
 * predicted audio bytes of up to four interleaved channels. Reset starts an entry. Each Decode
 * call then reads new code tables whenever a block begins and decodes until the requested size or
 * the window's end, returning a pointer into the window. A match cut off by that limit, the
 * distance history, the last length, the code lengths that the next tables are coded against and
 * the audio channel state all carry over from one call to the next.
 */
#include "Rar20Decoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ArchiveReader.h"

namespace orbelin::rar {

namespace {

// Window offsets wrap by masking with this value.
constexpr std::uint32_t WindowMask = Rar20Decoder::WindowSize - 1;

constexpr int MainSymbols = 298;
constexpr int DistanceSymbols = 48;
constexpr int LengthSymbols = 28;
// One LZ table holds 374 code lengths: the main symbols, then the distance symbols, then the
// length symbols.
constexpr int LzLengths = MainSymbols + DistanceSymbols + LengthSymbols;
// 256 byte deltas plus the end-of-block symbol, for each channel.
constexpr int AudioSymbols = 257;

// Either symbol makes the decoder read new tables before it goes on.
constexpr int EndOfLzBlock = 269;
constexpr int EndOfAudioBlock = 256;

// Length slot s gives LengthBase[s] plus LengthBits[s] extra bits, so slot 10 gives 12 or 13,
// before the offsets added where it is used.
constexpr std::uint8_t LengthBase[LengthSymbols] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10,  12,  14,  16,  20,
                                                    24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224};
constexpr std::uint8_t LengthBits[LengthSymbols] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                                    2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
// Slot s of the short matches covers distances ShortBase[s] + 1 to ShortBase[s] + 2^ShortBits[s]:
// slot 0 gives 1 to 4, slot 1 gives 5 to 8, and slot 7 gives 193 to 256.
constexpr std::uint8_t ShortBase[8] = {0, 4, 8, 16, 32, 64, 128, 192};
constexpr std::uint8_t ShortBits[8] = {2, 2, 3, 4, 5, 6, 6, 6};

// Two slots per count of extra bits (none for the first four), up to 15; then 16 bits each.
struct DistanceSlots {
    // Each base is the sum of the sizes of all earlier slots: slots 0 to 3 give 0 to 3, slot 4 (1
    // bit) gives 4, slot 5 gives 6, and slot 6 (2 bits) gives 8.
    std::uint32_t base[DistanceSymbols];
    std::uint8_t bits[DistanceSymbols];
    constexpr DistanceSlots() : base(), bits()
    {
        std::uint32_t next = 0;
        for (int slot = 0; slot < DistanceSymbols; ++slot) {
            bits[slot] = static_cast<std::uint8_t>(slot < 4 ? 0 : slot < 34 ? slot / 2 - 1 : 16);
            base[slot] = next;
            // Each slot covers 2^bits values, so slot 34, the first 16-bit slot, starts at 131072.
            next += 1u << bits[slot];
        }
    }
};
constexpr DistanceSlots Distances;

[[noreturn]] void Corrupt() { throw ArchiveError(ArchiveError::Kind::Damaged, "the compressed data are damaged"); }

// Reads the low 8 bits as a signed byte: 200 becomes -56, and 3 stays 3.
int SignedByte(int value) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(value)); }

} // namespace

// The window is cleared once: only a damaged stream reads what lies before a file's start,
// and its CRC fails whatever it finds there. Clearing 1 MB per file would cost more than
// decoding a small file.
Rar20Decoder::Rar20Decoder() : window_(new unsigned char[WindowSize]()) { Reset(); }

// Clears everything a previous entry left except the window contents, so the first Decode reads
// fresh tables against all-zero old lengths.
void Rar20Decoder::Reset()
{
    position_ = 0;
    std::fill(std::begin(history_), std::end(history_), 0u);
    lastLength_ = 0;
    pendingLength_ = 0;
    needTables_ = true;
    audio_ = false;
    std::fill(std::begin(lengths_), std::end(lengths_), std::uint8_t{0});
    std::fill(std::begin(channels_), std::end(channels_), AudioChannel{});
    channelCount_ = 1;
    channel_ = 0;
    channelDelta_ = 0;
}

const unsigned char* Rar20Decoder::Decode(BitInput& in, std::uint32_t size, std::uint32_t& produced)
{
    // A previous call that ended at the window's end wraps to 0 here, so the bytes returned are
    // always one contiguous run.
    if (position_ == WindowSize)
        position_ = 0;
    const std::uint32_t start = position_;
    // The run stops at the window's end; a size of 0 produces nothing.
    const std::uint32_t end = start + std::min(size, WindowSize - start);
    // First finishes the match the last call had to cut.
    if (pendingLength_ > 0)
        CopyMatch(pendingDistance_, pendingLength_, end);
    while (position_ < end) {
        // A block can end anywhere within a call; the loop then reads the next tables and goes on
        // in the new block's mode.
        if (needTables_)
            ReadTables(in);
        if (audio_)
            DecodeAudio(in, end);
        else
            DecodeLz(in, end);
    }
    produced = position_ - start;
    // The bytes stay valid only until later calls write over that part of the window.
    return window_.get() + start;
}

void Rar20Decoder::ReadTables(BitInput& in)
{
    in.Fill();
    // The first bit chooses audio. A second bit of 0 clears the old lengths; otherwise the new
    // lengths are coded as changes to them.
    audio_ = in.Take(1) != 0;
    if (in.Take(1) == 0)
        std::fill(std::begin(lengths_), std::end(lengths_), std::uint8_t{0});
    int count = LzLengths;
    if (audio_) {
        // Two bits give 1 to 4 channels, each with its own 257 lengths; a channel index left from
        // a table with more channels is reset to 0.
        channelCount_ = static_cast<int>(in.Take(2)) + 1;
        if (channel_ >= channelCount_)
            channel_ = 0;
        count = AudioSymbols * channelCount_;
    }

    std::uint8_t preLengths[19];
    for (int i = 0; i < 19; ++i) {
        // Each length takes 4 bits, so one Fill covers eight of them.
        if (i % 8 == 0)
            in.Fill();
        preLengths[i] = static_cast<std::uint8_t>(in.Take(4));
    }
    HuffmanCode precode;
    if (!precode.Build(preLengths, 19))
        Corrupt();

    for (int i = 0; i < count;) {
        // One Fill covers the precode symbol (up to 15 bits) and its run bits (up to 7).
        in.Fill();
        const int symbol = precode.Decode(in);
        if (symbol < 0)
            Corrupt();
        if (symbol < 16) {
            // Symbols 0 to 15 add to the old length modulo 16, so a length stays at most 15, as
            // Build requires: old 14 plus symbol 5 gives 3.
            lengths_[i] = static_cast<std::uint8_t>((lengths_[i] + symbol) & 0xF);
            ++i;
            continue;
        }
        std::uint8_t value = 0;
        std::uint32_t run;
        // 16 repeats the previous length 3 to 6 times and cannot come first; 17 writes 3 to 10
        // zeros and 18 writes 11 to 138. A run is cut at the end of the table.
        if (symbol == 16) {
            if (i == 0)
                Corrupt();
            value = lengths_[i - 1];
            run = 3 + in.Take(2);
        } else if (symbol == 17) {
            run = 3 + in.Take(3);
        } else {
            run = 11 + in.Take(7);
        }
        for (; run > 0 && i < count; --run)
            lengths_[i++] = value;
    }

    bool built = true;
    // Channel c's lengths start at c × 257.
    if (audio_) {
        for (int c = 0; c < channelCount_; ++c)
            built = built && audioCodes_[c].Build(lengths_ + c * AudioSymbols, AudioSymbols);
    } else {
        built = mainCode_.Build(lengths_, MainSymbols) &&
                distanceCode_.Build(lengths_ + MainSymbols, DistanceSymbols) &&
                lengthCode_.Build(lengths_ + MainSymbols + DistanceSymbols, LengthSymbols);
    }
    if (!built)
        Corrupt();
    needTables_ = false;
}

void Rar20Decoder::DecodeLz(BitInput& in, std::uint32_t end)
{
    unsigned char* const window = window_.get();
    while (position_ < end) {
        // One Fill is enough for a whole match: up to 15 bits of main code, 5 length bits, 15 bits
        // of distance code and 16 distance bits make 51.
        in.Fill();
        const int symbol = mainCode_.Decode(in);
        if (symbol < 256) {
            if (symbol < 0)
                Corrupt();
            window[position_++] = static_cast<unsigned char>(symbol);
            continue;
        }
        std::uint32_t distance;
        std::uint32_t length;
        // Symbols 270 to 297 code a new length and distance: symbol 270 with distance slot 0 gives
        // length 3 at distance 1. A distance of 0x2000 or more adds 1 to the length, and one of
        // 0x40000 or more adds 1 more.
        if (symbol > EndOfLzBlock) {
            const int slot = symbol - 270;
            length = LengthBase[slot] + 3 + in.Take(LengthBits[slot]);
            const int distanceSlot = distanceCode_.Decode(in);
            if (distanceSlot < 0)
                Corrupt();
            distance = Distances.base[distanceSlot] + 1 + in.Take(Distances.bits[distanceSlot]);
            length += (distance >= 0x2000) + (distance >= 0x40000);
            PushDistance(distance);
            lastLength_ = length;
        } else if (symbol == EndOfLzBlock) {
            needTables_ = true;
            return;
        } else if (symbol == 256) {
            // Repeats the last match: the most recent distance with the last length.
            distance = history_[0];
            length = lastLength_;
            PushDistance(distance);
        } else if (symbol < 261) {
            // Reuses the distance in history_[symbol - 257] with a new length: 2 plus the slot's
            // base and extra bits, plus one for each of 0x101, 0x2000 and 0x40000 that the
            // distance reaches.
            distance = history_[symbol - 257];
            PushDistance(distance);
            const int slot = lengthCode_.Decode(in);
            if (slot < 0)
                Corrupt();
            length = LengthBase[slot] + 2 + in.Take(LengthBits[slot]);
            length += (distance >= 0x101) + (distance >= 0x2000) + (distance >= 0x40000);
            lastLength_ = length;
        } else {
            // A match of length 2 at a short distance.
            const int slot = symbol - 261;
            distance = ShortBase[slot] + 1 + in.Take(ShortBits[slot]);
            length = 2;
            PushDistance(distance);
            lastLength_ = length;
        }
        // Every kind of match goes through CopyMatch, which may leave part of it for the next
        // call.
        CopyMatch(distance, length, end);
    }
}

void Rar20Decoder::CopyMatch(std::uint32_t distance, std::uint32_t length, std::uint32_t end)
{
    // Only what fits before end is copied; the rest of the length and its distance are kept for
    // the next Decode call.
    const std::uint32_t count = std::min(length, end - position_);
    pendingLength_ = length - count;
    pendingDistance_ = distance;
    unsigned char* const window = window_.get();
    unsigned char* const to = window + position_;
    // The source wraps to the window's end when distance exceeds position_; the destination never
    // wraps, because end is at most WindowSize.
    const std::uint32_t from = (position_ - distance) & WindowMask;
    if (from + count <= WindowSize) {
        const unsigned char* const source = window + from;
        // memcpy is used only when source and destination cannot overlap: distance >= count covers
        // a source just below the destination, and WindowSize - distance >= count a source wrapped
        // to the window's end. A distance of 1 with count 5 takes the loop and repeats one byte
        // five times.
        if (distance >= count && WindowSize - distance >= count) {
            std::memcpy(to, source, count);
        } else {
            // Overlapping: each byte may be one this match has just written.
            for (std::uint32_t i = 0; i < count; ++i)
                to[i] = source[i];
        }
    } else {
        // The source runs past the window's end, so each byte's offset is wrapped.
        for (std::uint32_t i = 0; i < count; ++i)
            to[i] = window[(from + i) & WindowMask];
    }
    position_ += count;
}

void Rar20Decoder::DecodeAudio(BitInput& in, std::uint32_t end)
{
    unsigned char* const window = window_.get();
    while (position_ < end) {
        in.Fill();
        // Channels take turns byte by byte, each decoding with its own code.
        const int symbol = audioCodes_[channel_].Decode(in);
        if (symbol == EndOfAudioBlock) {
            needTables_ = true;
            return;
        }
        if (symbol < 0)
            Corrupt();
        window[position_++] = Predict(channels_[channel_], symbol);
        if (++channel_ == channelCount_)
            channel_ = 0;
    }
}

unsigned char Rar20Decoder::Predict(AudioChannel& c, int symbol)
{
    // The delta history shifts first: delta[0] becomes the last delta, and delta[1] its change
    // from the one before.
    const int delta = SignedByte(symbol);
    ++c.count;
    c.delta[3] = c.delta[2];
    c.delta[2] = c.delta[1];
    c.delta[1] = c.lastDelta - c.delta[0];
    c.delta[0] = c.lastDelta;
    // With all weights 0, lastByte 100 predicts 100, and symbol 3 then gives byte 97, after which
    // lastDelta is -3.
    const int prediction = (8 * c.lastByte + c.weight[0] * c.delta[0] + c.weight[1] * c.delta[1] +
                            c.weight[2] * c.delta[2] + c.weight[3] * c.delta[3] + c.weight[4] * channelDelta_) >>
                           3;
    const int byte = (prediction - delta) & 0xFF;

    // error[0] goes with keeping the weights; error[1 + 2k] goes with lowering weight k and
    // error[2 + 2k] with raising it, as the choice below shows. The last pair uses the delta from
    // the previous byte.
    const int x = 8 * delta;
    c.error[0] += static_cast<std::uint32_t>(std::abs(x));
    for (int k = 0; k < 4; ++k) {
        c.error[1 + 2 * k] += static_cast<std::uint32_t>(std::abs(x - c.delta[k]));
        c.error[2 + 2 * k] += static_cast<std::uint32_t>(std::abs(x + c.delta[k]));
    }
    c.error[9] += static_cast<std::uint32_t>(std::abs(x - channelDelta_));
    c.error[10] += static_cast<std::uint32_t>(std::abs(x + channelDelta_));

    // channelDelta_ is shared by all channels, so each prediction also weighs the delta of the
    // byte decoded just before, from whichever channel that was.
    channelDelta_ = c.lastDelta = SignedByte(byte - c.lastByte);
    c.lastByte = byte;

    // Every 32 bytes of a channel, its smallest accumulated error picks one weight to move by 1,
    // or none when error[0] is smallest; ties keep the lower index. All its errors then start
    // again from 0.
    if (c.count % 32 == 0) {
        int smallest = 0;
        for (int i = 1; i < 11; ++i)
            if (c.error[i] < c.error[smallest])
                smallest = i;
        std::fill(std::begin(c.error), std::end(c.error), 0u);
        if (smallest > 0) {
            const int q = smallest - 1;
            int& weight = c.weight[q / 2];
            if (q % 2 == 0) {
                if (weight >= -16)
                    --weight;
            } else if (weight < 16) {
                ++weight;
            }
        }
    }
    return static_cast<unsigned char>(byte);
}

} // namespace orbelin::rar
