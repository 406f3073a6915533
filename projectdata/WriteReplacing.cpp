/*
 * Keeps a user's file whole while it is rewritten. FreeNameBeside finds an unused temporary name
 * in the same folder, the caller's write fills it, and Replace moves it over the target. Any
 * failure deletes the temporary and rethrows the error, naming the target's path.
 */
#include "WriteReplacing.h"

#include "IoError.h"

namespace orbelin {

std::string FreeNameBeside(ExportFiles& files, const std::string& path)
{
    // With no separator, find_last_of gives npos and npos + 1 is 0, so the folder is empty and the
    // names are relative.
    const std::string folder = path.substr(0, path.find_last_of("\\/") + 1);
    for (int n = 1; n <= 99; ++n) {
        // n = 1 gives "~new.tmp", n = 2 "~new2.tmp", and so on up to "~new99.tmp".
        const std::string name = folder + "~new" + (n == 1 ? "" : std::to_string(n)) + ".tmp";
        if (!files.Exists(name) && !files.IsFolder(name))
            return name;
    }
    throw IoError(ErrorAlreadyExists, folder + "~new.tmp", "no free name beside " + path + " for its replacement");
}

void WriteReplacing(ExportFiles& files, const std::string& path,
                    const std::function<void(const std::string& newFile)>& write)
{
    if (files.IsFolder(path))
        throw IoError(ErrorIsAFolder, path, "cannot write");
    const std::string newFile = FreeNameBeside(files, path);
    try {
        write(newFile);
    } catch (const IoError& e) {
        files.Delete(newFile);
        if (e.path() == newFile) // the user knows the file by its own name
            throw IoError(e.code(), path, e.action());
        throw;
    } catch (...) {
        files.Delete(newFile);
        throw;
    }
    // Replace reports failure as a nonzero code rather than by throwing; the temporary is removed
    // and the code is reported against path.
    if (const int code = files.Replace(newFile, path)) {
        files.Delete(newFile);
        throw IoError(code, path, "cannot replace");
    }
}

} // namespace orbelin
