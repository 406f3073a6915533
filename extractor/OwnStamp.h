#pragma once
// The data file stamp as the running extractor checks it.
#include <string>

#include "Stamp.h"

// The 4 bytes at ChecksumOffset of the extractor's header, as the loader mapped it.
orbelin::DataFileChecksum ReadOwnStamp();

// Returns only when the data file's checksum equals the stamp; otherwise, and when the
// file cannot be read, the program ends at once with exit code 0 and without a word.
void VerifyDataFileStamp(const std::string& path);
