#pragma once
// ZIP archives made at test time by python's zipfile (tests/e2e/make-zip.py).
#include <string>
#include <vector>

#include "Scratch.h"

namespace e2e {

struct ZipEntry {
    std::string name;  // UTF-8, exactly as the archive holds it; a closing "/" makes a folder
    std::string bytes; // or "zeros:N" for N zero bytes
};

// Writes the archive into the scratch folder, "stored" or "deflated".
void MakeZip(const Scratch& scratch, const std::string& archive, const std::string& method,
             const std::vector<ZipEntry>& entries);

} // namespace e2e
