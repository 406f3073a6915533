#pragma once
// An entry's packed data: ACE 1.0 LZ77, or ACE 2.0 blocked data with its modes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "AceTestEncoder.h"

namespace acetest {

// What a reader's window holds when an entry starts: the bytes before it in a solid
// archive, with the match finder over them.
class History {
public:
    History();
    void Restart(); // an entry of an archive that is not solid
    void Append(const std::uint8_t* data, std::size_t size);
    std::size_t Size() const { return bytes_.size(); }
    std::size_t ChainStart() const { return chainStart_; }
    const std::uint8_t* Data() const { return bytes_.data(); }
    // Bytes equal at pos and `distance` before it, at most `most`.
    std::size_t MatchLength(std::size_t pos, std::size_t distance, std::size_t most) const;
    struct Match {
        std::size_t length = 0;
        std::size_t distance = 0;
    };
    // The longest match at pos no farther back than reach and no longer than most (and the
    // format's largest for its distance).
    Match Find(std::size_t pos, std::size_t reach, std::size_t most, const Options& options);

private:
    void Insert(std::size_t upTo);

    Bytes bytes_;
    std::size_t chainStart_ = 0;
    std::size_t inserted_ = 0;
    std::vector<std::uint32_t> head3_;
    std::vector<std::uint32_t> head2_;
    std::vector<std::uint32_t> previous_;
};

Bytes EncodeEntry(const Entry& entry, History& history, const Options& options);

// A comment as the format compresses it.
Bytes CompressComment(const std::string& text);

} // namespace acetest
