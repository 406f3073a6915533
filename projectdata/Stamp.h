#pragma once
// The data file stamp: a checksum of the data file stored in the extractor's header.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "FileSystem.h"

namespace orbelin {

using DataFileChecksum = std::uint32_t;
constexpr long ChecksumOffset = 656;

// Sum of all bytes (unsigned) plus the byte count, wrapping modulo 2^32.
DataFileChecksum ChecksumOfBytes(std::string_view bytes);

// The checksum of an opened file (binary mode) from its current position to its end, read
// chunk by chunk. Throws IoError without a path when a read fails.
DataFileChecksum ChecksumOfStream(std::FILE* input);
// Throws IoError when the file cannot be opened or read.
DataFileChecksum CalcDataFileChecksum(FileSystem& files, const std::string& path);

// Writes value little-endian at ChecksumOffset of an existing file; nothing else changes.
// Throws IoError on failure (also when the file is shorter than ChecksumOffset + 4).
void StampExtractor(FileSystem& files, const std::string& path, DataFileChecksum value);

// The 4 bytes at ChecksumOffset of an executable file. Throws IoError.
DataFileChecksum ReadStampFromFile(FileSystem& files, const std::string& path);

// Little-endian value of the 4 bytes at p (the running extractor's header, say).
DataFileChecksum StampFromHeaderBytes(const unsigned char* p);

} // namespace orbelin
