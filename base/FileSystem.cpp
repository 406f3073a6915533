#include "FileSystem.h"

#include "IoError.h"

namespace orbelin {

void WriteReplacing(FileSystem& files, const std::string& path, const std::string& bytes)
{
    std::string newFile = path + ".new";
    try {
        for (int n = 2; !files.WriteNew(newFile, bytes); ++n)
            newFile = path + ".new" + std::to_string(n);
    } catch (const IoError& e) {
        throw IoError(e.code(), path, "cannot write"); // the user knows the file, not the one beside it
    }
    if (const int code = files.Replace(newFile, path)) {
        files.Delete(newFile);
        throw IoError(code, path, "cannot replace");
    }
}

} // namespace orbelin
