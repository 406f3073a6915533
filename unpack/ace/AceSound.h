#pragma once
// ACE 2.0's SOUND modes (3 to 6): audio samples predicted per channel, the residuals coded
// with three codes per channel, zero runs among them.
#include <cstddef>
#include <cstdint>

#include "AceBits.h"

namespace orbelin::ace {

class SoundDecoder {
public:
    // Entering SOUND from another mode (or another SOUND mode): fresh channels, new codes.
    void Enter(unsigned mode);
    // Every mode instruction for SOUND: the byte index that picks channels starts again.
    void RestartRun() { index_ = 0; }
    // Decodes up to count bytes into the ring window at pos (advanced); true when a mode
    // change stopped it (its instruction follows in the bits).
    bool Decode(BitReader& bits, std::uint8_t* window, std::size_t mask, std::size_t& pos, std::size_t count,
                std::size_t& produced);

private:
    struct Channel {
        int state;    // 0 a symbol, 1 the symbol after a zero run, 2 within a zero run
        unsigned run; // zeros still to come in state 2
        int adaptCount;
        unsigned adaptCode; // 0 or 1: which of the first two codes
        int lastSample;
        std::uint32_t byteCount;
        int coefficients[4];
        int differences[4];
        std::uint32_t errors[9];
        int predictionCounts[2];
        int lastPredictionCounts[2];
    };
    // The residual's symbol value for the channel (-1 at a mode change).
    int Residual(BitReader& bits, Channel& channel, unsigned channelIndex);
    unsigned NextSymbol(BitReader& bits, unsigned code);
    static std::uint8_t Output(Channel& channel, std::uint8_t residual);

    unsigned mode_ = 3;
    unsigned channels_ = 1;
    std::uint32_t index_ = 0;
    unsigned symbolsLeft_ = 0;
    Channel channel_[3] = {};
    CodeTable codes_[9];
};

} // namespace orbelin::ace
