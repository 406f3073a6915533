/*
 * Decodes SOUND data byte by byte. Enter takes the channel count from the mode, and Decode hands
 * each byte position to a channel through ChannelOf, using the running index_. Residual reads that
 * channel's symbol, through runs of zeros and a choice between two adaptive codes, and Decode
 * turns it into a signed residual byte. Output adds the channel's prediction and then adapts the
 * predictor. NextSymbol reads a fresh set of codes, three for each channel, whenever the symbol
 * count of the last set runs out.
 */
#include "AceSound.h"

#include <bit>
#include <cstdlib>

namespace orbelin::ace {

namespace {

// Symbol 288 stops the data for a mode instruction; symbols above it are corrupt.
constexpr unsigned ModeSymbol = 288;
constexpr unsigned SoundSymbols = 289;
constexpr unsigned SoundWidth = 10;
// Modes 3 to 6 index rows 0 to 3 of ChannelOf and ChannelsOf.
constexpr unsigned FirstMode = 3;
// The channel of each byte by its index in the run (mod 4), for modes 3 to 6.
constexpr std::uint8_t ChannelOf[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 0, 2}, {1, 0, 2, 0}};
constexpr unsigned ChannelsOf[4] = {1, 2, 3, 3};

// Takes the low 8 bits as a signed byte: 200 gives -56 and -300 gives -44.
int SignedByte(int value) { return std::int8_t(std::uint8_t(value)); }

// Bits needed for a non-negative value: 0 gives 0 and 5 gives 3.
int BitLength(int value) { return std::bit_width(unsigned(value)); }

} // namespace

void SoundDecoder::Enter(unsigned mode)
{
    mode_ = mode;
    // mode must be 3 to 6, or the index falls outside ChannelsOf.
    channels_ = ChannelsOf[mode - FirstMode];
    index_ = 0;
    // A zero count makes the first symbol read a new set of codes.
    symbolsLeft_ = 0;
    for (Channel& channel : channel_)
        channel = Channel{};
}

unsigned SoundDecoder::NextSymbol(BitReader& bits, unsigned code)
{
    if (symbolsLeft_ == 0) {
        // Per channel, code 0 and code 1 are the adaptive pair and code 2 serves the symbol after
        // a zero run; a 15-bit count of symbols then follows.
        for (unsigned n = 0; n < 3 * channels_; ++n)
            ReadCode(bits, SoundSymbols, SoundWidth, codes_[n]);
        symbolsLeft_ = bits.Get(15);
        if (symbolsLeft_ == 0)
            throw CorruptStream{};
    }
    --symbolsLeft_;
    const unsigned symbol = DecodeSymbol(bits, codes_[code]);
    if (symbol > ModeSymbol)
        throw CorruptStream{};
    return symbol;
}

int SoundDecoder::Residual(BitReader& bits, Channel& channel, unsigned channelIndex)
{
    // In state 2 nothing is read: each call gives one zero of the run.
    if (channel.state != 2) {
        const bool afterRun = channel.state == 1;
        const unsigned symbol = NextSymbol(bits, 3 * channelIndex + (afterRun ? 2 : channel.adaptCode));
        if (symbol == ModeSymbol)
            return -1;
        if (afterRun) {
            channel.state = 0;
            return int(symbol);
        }
        // Symbols from 32 up carry value symbol-32; adaptCount decays by 7/8, so 40 followed by
        // value 10 gives 45, which selects code 1.
        if (symbol >= 32) {
            const int value = int(symbol) - 32;
            channel.adaptCount = channel.adaptCount * 7 / 8 + value;
            channel.adaptCode = channel.adaptCount > 40 ? 1 : 0;
            return value;
        }
        // A symbol below 32 starts a run of symbol+1 zeros: for symbol 2, three calls return 0,
        // and after that the next symbol comes from code 2 and is returned raw.
        channel.state = 2;
        channel.run = symbol;
    }
    if (channel.run == 0)
        channel.state = 1;
    else
        --channel.run;
    return 0;
}

std::uint8_t SoundDecoder::Output(Channel& c, std::uint8_t residual)
{
    int sum = 8 * c.lastSample;
    for (int k = 0; k < 4; ++k)
        sum += c.coefficients[k] * c.differences[k];
    // The linear prediction is 8 times the last sample plus the coefficient-weighted differences,
    // shifted right by 3 and taken as a byte.
    const int linear = std::uint8_t(sum >> 3);
    // The plain last sample wins when the linear prediction's misses have cost more bits than the
    // sample-to-sample changes.
    const int prediction = c.predictionCounts[0] > c.predictionCounts[1] ? c.lastSample : linear;
    const std::uint8_t out = std::uint8_t(residual + prediction);

    const int sample = SignedByte(out);
    ++c.byteCount;
    const int miss = SignedByte(linear - sample);
    const int error = 8 * miss;
    // errors[2k] and errors[2k+1] score coefficient k moved down or up; errors[8] scores leaving
    // the coefficients alone.
    for (int k = 0; k < 4; ++k) {
        c.errors[2 * k] += std::abs(error - c.differences[k]);
        c.errors[2 * k + 1] += std::abs(error + c.differences[k]);
    }
    c.errors[8] += std::abs(error);
    const int delta = SignedByte(sample - c.lastSample);
    c.predictionCounts[0] += BitLength(std::abs(miss));
    c.predictionCounts[1] += BitLength(std::abs(SignedByte(c.lastSample - sample)));
    c.lastSample = sample;
    if (c.byteCount % 32 == 0) {
        int best = 8;
        // Every 32 bytes the smallest score wins, with ties going to the lower index; the scores
        // are then cleared and one coefficient moves by 1, within -17 to 17.
        for (int m = 7; m >= 0; --m)
            if (c.errors[m] <= c.errors[best])
                best = m;
        for (std::uint32_t& e : c.errors)
            e = 0;
        if (best != 8) {
            int& coefficient = c.coefficients[best / 2];
            if (best % 2 == 0 && coefficient >= -16)
                --coefficient;
            else if (best % 2 == 1 && coefficient <= 16)
                ++coefficient;
        }
        if (c.byteCount % 256 == 0) {
            // Every 256 bytes each count loses its value at the previous 256-byte point, so the
            // counts weigh recent bytes.
            for (int i = 0; i < 2; ++i) {
                c.predictionCounts[i] -= c.lastPredictionCounts[i];
                c.lastPredictionCounts[i] = c.predictionCounts[i];
            }
        }
    }
    c.differences[3] = c.differences[2];
    c.differences[2] = c.differences[1];
    c.differences[1] = delta - c.differences[0];
    c.differences[0] = delta;
    return out;
}

bool SoundDecoder::Decode(BitReader& bits, std::uint8_t* window, std::size_t mask, std::size_t& pos, std::size_t count,
                          std::size_t& produced)
{
    produced = 0;
    while (produced < count) {
        const unsigned channelIndex = ChannelOf[mode_ - FirstMode][index_ & 3];
        Channel& channel = channel_[channelIndex];
        const int value = Residual(bits, channel, channelIndex);
        if (value < 0)
            return true;
        // Even values are positive and odd values are negative: 4 gives 2, and 5 gives 253, which
        // is -3 as a byte.
        const std::uint8_t residual = value & 1 ? std::uint8_t(255 - (value >> 1)) : std::uint8_t(value >> 1);
        window[pos] = Output(channel, residual);
        // pos wraps through mask inside the ring window.
        pos = (pos + 1) & mask;
        ++index_;
        ++produced;
    }
    return false;
}

} // namespace orbelin::ace
