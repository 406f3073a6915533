#pragma once
// How to read an entry's name that an archive keeps as bytes without saying in which
// character set (a ZIP entry without its UTF-8 flag, a RAR 4 name without its Unicode
// form): in the OEM code page, as DOS and Windows archivers wrote them and Windows' own
// tools read them, but where the archive says it was made on a Unix host and the bytes
// are valid UTF-8: archivers on Unix store their UTF-8 names so.
#include <string>

#include "ArchiveReader.h"

namespace orbelin {

bool IsValidUtf8(const std::string& bytes);

NameCoding CodingOfStoredName(const std::string& bytes, bool madeOnUnix);

} // namespace orbelin
