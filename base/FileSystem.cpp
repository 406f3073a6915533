#include "FileSystem.h"

namespace orbelin {

std::string BesideName(int n) { return "~new" + (n == 1 ? std::string() : std::to_string(n)) + ".tmp"; }

std::string NameBeside(const std::string& path, int n)
{
    return path.substr(0, path.find_last_of("\\/") + 1) + BesideName(n);
}

void WriteReplacing(FileSystem& files, const std::string& path, const std::string& bytes)
{
    if (files.IsFolder(path))
        throw IoError(ErrorIsAFolder, path, "cannot write");
    // Created only where nothing is: a name taken meanwhile is passed by.
    ReplaceWithNew(files, path, false, [&](const std::string& name) {
        try {
            return files.WriteNew(name, bytes);
        } catch (const IoError& e) {
            throw IoError(e.code(), path, e.action()); // the user knows the file by its own name
        }
    });
}

} // namespace orbelin
