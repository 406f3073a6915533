/*
 * Turns system error codes into the words a user reads and builds each IoError's message from
 * code, path and action. Errno values from POSIX calls are mapped onto the Windows codes declared
 * in the header, so KnownErrorText and FileErrorText deal with one set of codes on every platform.
 * ClearLastFileErrorCode goes before a C library call so that LastFileErrorCode then reports that
 * call alone.
 */
#include "IoError.h"

#include <cerrno>
#include <cstdlib>

namespace orbelin {

namespace {

std::string Message(int code, const std::string& path, const std::string& what)
{
    const std::string text = what + " (" + FileErrorText(code) + ")";
    // With path "a.txt", what "cannot write" and code ErrorDiskFull the message is "a.txt: cannot
    // write (Disk full)"; an empty path drops the "a.txt: " prefix.
    return path.empty() ? text : path + ": " + text;
}

int WindowsCodeOfErrno(int error)
{
    switch (error) {
    case ENOENT: return ErrorFileNotFound;
    case ENOTDIR: return ErrorPathNotFound;
    case EMFILE:
    case ENFILE: return ErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS: return ErrorAccessDenied;
    case EISDIR: return ErrorIsAFolder;
    case ENOSPC: return ErrorDiskFull;
    case ENOTEMPTY: return ErrorDirNotEmpty;
    case EEXIST: return ErrorAlreadyExists;
    case ENAMETOOLONG: return ErrorFilenameTooLong;
    case EBADF: return ErrorInvalidHandle;
    // Any errno not listed becomes ErrorGenFailure, which KnownErrorText has no words for, so the
    // user reads "system error 31".
    default: return ErrorGenFailure;
    }
}

} // namespace

std::string KnownErrorText(int code)
{
    switch (code) {
    case ErrorFileNotFound: return "File not found";
    case ErrorPathNotFound: return "Path not found";
    case ErrorTooManyOpenFiles: return "Too many open files";
    case ErrorAccessDenied: return "File access denied";
    case ErrorHandleEof: return "Read beyond end of file";
    case ErrorHandleDiskFull:
    case ErrorDiskFull: return "Disk full";
    case ErrorDirNotEmpty: return "Folder not empty";
    case ErrorFileExists:
    case ErrorAlreadyExists: return "File exists";
    case ErrorFilenameTooLong: return "Path too long";
    case ErrorIsAFolder: return "Is a folder";
    case ErrorNoAssociation: return "No program is set to open this kind of file";
    default: return {};
    }
}

std::string FileErrorText(int code)
{
    const std::string known = KnownErrorText(code);
    return known.empty() ? "system error " + std::to_string(code) : known;
}

IoError::IoError(int code, const std::string& path, const std::string& what)
    : Error(Message(code, path, what)), code_(code), path_(path), action_(what)
{
}

int LastFileErrorCode()
{
#ifdef _WIN32
    // msvcrt keeps the Windows code of a failed system call here; errors it detects
    // itself (a full disk seen as a short write, no free stream) leave it at 0.
    if (_doserrno != 0)
        return static_cast<int>(_doserrno);
#endif
    return WindowsCodeOfErrno(errno);
}

void ClearLastFileErrorCode()
{
#ifdef _WIN32
    _doserrno = 0;
#endif
    errno = 0;
}

} // namespace orbelin
