/*
 * Decodes the rows of a PIC image. Enter reads the width and the number of planes as Rice codes
 * and resets two banks of context models, one for plane 0 and one shared by the other planes.
 * DecodeRow walks each plane's interleaved pixels, predicting each from its decoded neighbours in
 * the row above (above_) and in this row, and then swaps row_ into above_ for the next row. A
 * pixel's context is built from quantised neighbour differences. DecodeValue adds a Rice-coded
 * error, sized by the context's mean error, to whichever of four predictors has erred least so
 * far.
 */
#include "AcePic.h"

#include <bit>
#include <cstdlib>
#include <utility>

namespace orbelin::ace {

namespace {

// Context indices run from 0 to 364: the absolute value of 81*q1 + 9*q2 + q3 with each q in -4..4.
constexpr std::size_t Contexts = 365;
// Bounds that no image reaches, so that a damaged stream cannot ask for much memory.
constexpr std::uint32_t LargestWidth = 1u << 20;
constexpr std::uint32_t LargestPlanes = 256;
constexpr std::uint32_t LargestError = 1u << 16;

// Maps a difference to -4..4 by sign and size band.
int Quantised(int x)
{
    if (x <= -21)
        return -4;
    if (x <= -7)
        return -3;
    if (x <= -3)
        return -2;
    if (x <= -1)
        return -1;
    if (x == 0)
        return 0;
    if (x <= 2)
        return 1;
    if (x <= 6)
        return 2;
    if (x <= 20)
        return 3;
    return 4;
}

// The pixel filters: 0 the byte as it is, 1 its difference to the plane before, 2 its
// difference to 11/16 of it.
int Filtered(int filter, int value, int before)
{
    if (filter == 0)
        return value;
    return std::uint8_t(128 + value - (filter == 1 ? before : before * 11 / 16));
}

int Unfiltered(int filter, int value, int before)
{
    if (filter == 0)
        return value;
    return std::uint8_t(value + (filter == 1 ? before : before * 11 / 16) - 128);
}

int ErrorWeight(int difference)
{
    // The difference is taken mod 256 as signed and zigzagged; its bit width is the weight: -1
    // gives 1, 3 gives 6 and so 3.
    const int s = std::int8_t(std::uint8_t(difference));
    return std::bit_width(unsigned(s >= 0 ? 2 * s : -2 * s - 1));
}

} // namespace

std::uint32_t ReadRice(BitReader& bits, unsigned width, std::uint32_t largest)
{
    // A width-bit low part, then each 1 bit adds 2^width until a 0; with width 2, a low part of 2
    // followed by bits 1,1,0 gives 10.
    std::uint32_t value = bits.Get(width);
    for (;;) {
        bits.Refill();
        const bool more = bits.Peek(1);
        bits.Skip(1);
        if (!more)
            return value;
        value += 1u << width;
        // Stops a long run of 1 bits.
        if (value > largest)
            throw CorruptStream{};
    }
}

void PicDecoder::Enter(BitReader& bits)
{
    width_ = ReadRice(bits, 12, LargestWidth);
    planes_ = ReadRice(bits, 2, LargestPlanes);
    if (width_ == 0 || planes_ == 0)
        throw CorruptStream{};
    // Room for planes_ bytes past the last column, which above_[col + planes_] reads.
    above_.assign(width_ + planes_, 0);
    row_.assign(width_ + planes_, 0);
    models_.assign(2 * Contexts, Context{0, 0, 4, {0, 0, 0, 0}});
}

int PicDecoder::DecodeValue(BitReader& bits, Context& context, int a, int b, int c)
{
    ++context.used;
    // used is raised first, so the division never divides by 0; average 40 over 8 uses gives 5, a
    // width of 3.
    const unsigned width = std::bit_width(unsigned(context.average / context.used));
    const std::uint32_t coded = ReadRice(bits, width, LargestError);
    // Zigzag: 0,1,2,3 become 0,-1,1,-2.
    const int error = coded & 1 ? -int((coded + 1) / 2) : int(coded / 2);
    // Above, left, their mean, and the gradient above + left − above-left mod 256.
    const int predictions[4] = {a, b, (a + b) / 2, std::uint8_t(a + b - c)};
    const int x = std::uint8_t(predictions[context.prediction] + error);
    context.average += std::abs(error);
    // Halving both keeps the mean weighted towards recent pixels.
    if (context.used == 128) {
        context.used = 64;
        context.average /= 2;
    }
    int best = 0;
    bool large = false;
    // Each predictor's error weights are summed; the lowest sum predicts next, the first of equal
    // ones winning, and all are halved once one passes 127.
    for (int m = 0; m < 4; ++m) {
        context.errors[m] += ErrorWeight(x - predictions[m]);
        if (context.errors[m] < context.errors[best])
            best = m;
        large = large || context.errors[m] > 127;
    }
    context.prediction = best;
    if (large)
        for (int& e : context.errors)
            e >>= 1;
    return x;
}

void PicDecoder::DecodeRow(BitReader& bits)
{
    for (std::size_t plane = 0; plane < planes_; ++plane) {
        // Plane 0 is never filtered; other planes read a 2-bit filter per row.
        const int filter = plane == 0 ? 0 : int(bits.Get(2));
        if (filter == 3)
            throw CorruptStream{};
        Context* model = models_.data() + (plane == 0 ? 0 : Contexts);
        // Filtered values centre on 128, so an unfiltered start of 0 becomes 128 when filtered.
        int a = filter ? 128 : 0;
        int b = a, c = a, x = a;
        int d = Filtered(filter, above_[plane], plane > 0 ? above_[plane - 1] : 0);
        for (std::size_t col = plane; col < width_; col += planes_) {
            // Neighbours shift one pixel right: a above, b left, c above-left, d above-right.
            c = a;
            a = d;
            b = x;
            d = Filtered(filter, above_[col + planes_], above_[col + planes_ - 1]);
            const int context = std::abs(81 * Quantised(d - a) + 9 * Quantised(a - c) + Quantised(c - b));
            x = DecodeValue(bits, model[context], a, b, c);
            // Undone against the byte just before it in the row, which is the same pixel's
            // previous plane.
            row_[col] = std::uint8_t(Unfiltered(filter, x, col > 0 ? row_[col - 1] : 0));
        }
    }
    std::swap(row_, above_);
}

} // namespace orbelin::ace
