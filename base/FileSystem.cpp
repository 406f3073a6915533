#include "FileSystem.h"

#include "IoError.h"

namespace orbelin {

std::string NameBeside(const std::string& path, int n)
{
    const std::string folder = path.substr(0, path.find_last_of("\\/") + 1);
    return folder + "~new" + (n == 1 ? "" : std::to_string(n)) + ".tmp";
}

namespace {

[[noreturn]] void NoNameBeside(const std::string& path)
{
    throw IoError(ErrorAlreadyExists, NameBeside(path, 1), "no free name beside " + path + " for its replacement");
}

} // namespace

std::string FreeNameBeside(FileSystem& files, const std::string& path)
{
    for (int n = 1; n <= NamesBeside; ++n) {
        const std::string name = NameBeside(path, n);
        if (!files.Exists(name) && !files.IsFolder(name))
            return name;
    }
    NoNameBeside(path);
}

void WriteReplacing(FileSystem& files, const std::string& path, const std::string& bytes)
{
    if (files.IsFolder(path))
        throw IoError(ErrorIsAFolder, path, "cannot write");
    // Created only where nothing is: a name taken meanwhile is passed by.
    std::string newFile;
    for (int n = 1; newFile.empty(); ++n) {
        if (n > NamesBeside)
            NoNameBeside(path);
        const std::string name = NameBeside(path, n);
        try {
            if (files.WriteNew(name, bytes))
                newFile = name;
        } catch (const IoError& e) {
            throw IoError(e.code(), path, e.action()); // the user knows the file by its own name
        }
    }
    if (const int code = files.Replace(newFile, path)) {
        files.Delete(newFile);
        throw IoError(code, path, "cannot replace");
    }
}

} // namespace orbelin
