#pragma once
// ACE 2.0's PIC mode (7): image rows, each byte predicted from its neighbours above and to
// the left, the errors coded in Golomb-Rice codes under 365 contexts per model.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "AceBits.h"

namespace orbelin::ace {

// Rice code: `width` low bits first, then the high part in ones ended by a zero. Throws
// CorruptStream past `largest`.
std::uint32_t ReadRice(BitReader& bits, unsigned width, std::uint32_t largest);

class PicDecoder {
public:
    // Entering PIC from another mode: reads the row width and the planes, fresh models and
    // a row of zeros above.
    void Enter(BitReader& bits);
    // Decodes the next row into Row()[0 .. Width()).
    void DecodeRow(BitReader& bits);
    const std::uint8_t* Row() const { return above_.data(); }
    std::size_t Width() const { return width_; }

private:
    struct Context {
        int used;
        int prediction;
        int average;
        int errors[4];
    };
    int DecodeValue(BitReader& bits, Context& context, int a, int b, int c);

    std::size_t width_ = 0;
    std::size_t planes_ = 0;
    std::vector<std::uint8_t> above_; // the row before: width + planes bytes, the last planes 0
    std::vector<std::uint8_t> row_;
    std::vector<Context> models_; // 365 for plane 0, 365 for the other planes
};

} // namespace orbelin::ace
