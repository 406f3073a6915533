/*
 * Refills a BitInput when fewer than 8 bytes are buffered, taking one byte at a time until more
 * than 56 bits are held, the amount Fill promises.
 */
#include "BitInput.h"

#include "ArchiveReader.h"

namespace orbelin::rar {

BitInput::BitInput() : buffer_(new unsigned char[BufferSize]) {}

void BitInput::Start(PackedInput& source)
{
    source_ = &source;
    next_ = end_ = buffer_.get();
    exhausted_ = false;
    bits_ = 0;
    count_ = 0;
    padding_ = 0;
}

void BitInput::FillSlowly()
{
    while (count_ <= 56) {
        if (next_ == end_) {
            // Once the source has returned 0, it is not read again. Every later refill adds 8 zero
            // bits counted as padding, and it throws only if bits beyond the data have already
            // been taken.
            const std::size_t got = exhausted_ ? 0 : source_->ReadPacked(buffer_.get(), BufferSize);
            if (got == 0) {
                exhausted_ = true;
                if (PastEnd())
                    throw ArchiveError(ArchiveError::Kind::Damaged, "the compressed data end too early");
                // The bits below count_ are zero here: only real bytes were ever loaded.
                count_ += 8;
                padding_ += 8;
                continue;
            }
            next_ = buffer_.get();
            end_ = next_ + got;
            // With at least 8 bytes in the new buffer, the fast Fill finishes the job.
            if (got >= 8) {
                Fill();
                return;
            }
        }
        // Puts the byte just below the bits already held.
        bits_ |= static_cast<std::uint64_t>(*next_++) << (56 - count_);
        count_ += 8;
    }
}

} // namespace orbelin::rar
