#pragma once
// Data of several kinds for ACE archives that tests, the fuzzer's seeds and the benchmark
// write: each the same for the same seed.
#include <cstddef>
#include <initializer_list>

#include "AceTestEncoder.h"

namespace acetest::data {

Bytes Noise(std::size_t size, unsigned seed);
// Words and numbers in lines.
Bytes Text(std::size_t size, unsigned seed);
// x86-like code: short instruction patterns, calls and jumps to nearby places.
Bytes Machine(std::size_t size, unsigned seed);
// Samples of a few tones with a little noise and stretches of silence, `channels` interleaved,
// of `width` bytes each (1: unsigned 8-bit, 2: signed 16-bit little-endian).
Bytes Audio(std::size_t frames, unsigned channels, unsigned width, unsigned seed);
// Rows of gradients with a little noise.
Bytes Picture(unsigned width, unsigned rows, unsigned seed);
Bytes Join(std::initializer_list<Bytes> parts);

} // namespace acetest::data
