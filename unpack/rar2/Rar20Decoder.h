#pragma once
// The compressed stream of RAR 2.x (unpack versions 20 and 26): blocks of LZ with three
// Huffman codes, or of audio bytes predicted per channel, written into a 1 MB window.
// Its state runs on from file to file of a solid archive.
#include <cstdint>
#include <memory>

#include "BitInput.h"
#include "HuffmanCode.h"

namespace orbelin::rar {

class Rar20Decoder {
public:
    // The farthest distance the stream can name; also every window size RAR 2.x writes.
    static constexpr std::uint32_t WindowSize = 1u << 20;

    Rar20Decoder();

    // The state of a file that does not continue another: history, tables, audio.
    void Reset();
    // A new file's data, whether or not it continues the state: what was left of a match
    // past the previous file's end is dropped.
    void StartFile() { pendingLength_ = 0; }

    // Decodes up to `size` (> 0) bytes and returns where they lie in the window; `produced`
    // tells how many (fewer only at the window's end). A stream error throws ArchiveError
    // Damaged.
    const unsigned char* Decode(BitInput& in, std::uint32_t size, std::uint32_t& produced);

private:
    struct AudioChannel {
        int weight[5];
        int delta[4];
        int lastDelta;
        int lastByte;
        std::uint32_t error[11];
        std::uint32_t count;
    };

    void ReadTables(BitInput& in);
    void DecodeLz(BitInput& in, std::uint32_t end);
    void DecodeAudio(BitInput& in, std::uint32_t end);
    unsigned char Predict(AudioChannel& channel, int symbol);
    // Copies up to `length` bytes from `distance` back, never past `end`; the rest waits.
    void CopyMatch(std::uint32_t distance, std::uint32_t length, std::uint32_t end);
    void PushDistance(std::uint32_t distance)
    {
        history_[3] = history_[2];
        history_[2] = history_[1];
        history_[1] = history_[0];
        history_[0] = distance;
    }

    std::unique_ptr<unsigned char[]> window_;
    std::uint32_t position_ = 0;
    std::uint32_t history_[4] = {};
    std::uint32_t lastLength_ = 0;
    std::uint32_t pendingLength_ = 0;
    std::uint32_t pendingDistance_ = 0;

    bool needTables_ = true;
    bool audio_ = false;
    // One array for both kinds of block: new lengths may be given as changes to it.
    std::uint8_t lengths_[4 * 257] = {};
    HuffmanCode mainCode_;
    HuffmanCode distanceCode_;
    HuffmanCode lengthCode_;
    HuffmanCode audioCodes_[4];

    AudioChannel channels_[4] = {};
    int channelCount_ = 1;
    int channel_ = 0;
    int channelDelta_ = 0;
};

} // namespace orbelin::rar
