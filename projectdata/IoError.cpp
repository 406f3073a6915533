/*
 * Turns file failures into IoError exceptions whose message names the path, the action and a
 * readable reason. Codes follow the Windows error numbers: on Windows the C runtime's own code is
 * used when it has one, otherwise errno is mapped onto them. Callers clear the last code before a
 * C library call, so that reading it after a failure reports only that call.
 */
#include "IoError.h"

#include <cerrno>
#include <cstdlib>

namespace orbelin {

namespace {

std::string DescribeCode(int code)
{
    switch (code) {
    case ErrorFileNotFound: return "file not found";
    case ErrorPathNotFound: return "path not found";
    case ErrorTooManyOpenFiles: return "too many open files";
    case ErrorAccessDenied: return "access denied";
    case ErrorHandleEof: return "the file is too short";
    case ErrorDiskFull: return "disk full";
    case ErrorDirNotEmpty: return "the folder is not empty";
    case ErrorAlreadyExists: return "it exists already";
    case ErrorFilenameTooLong: return "the path is too long";
    default: return "system error " + std::to_string(code);
    }
}

// E.g. ErrorDiskFull, path "a.dat" and what "cannot write" give "a.dat: cannot write (disk full)";
// an empty path drops the "path: " prefix.
std::string Message(int code, const std::string& path, const std::string& what)
{
    const std::string text = what + " (" + DescribeCode(code) + ")";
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
    case EROFS:
    case EISDIR: return ErrorAccessDenied;
    case ENOSPC: return ErrorDiskFull;
    case ENOTEMPTY: return ErrorDirNotEmpty;
    case EEXIST: return ErrorAlreadyExists;
    case ENAMETOOLONG: return ErrorFilenameTooLong;
    case EBADF: return ErrorInvalidHandle;
    // Unlisted errno values become ErrorGenFailure, which DescribeCode has no words for and shows
    // as "system error" with its number.
    default: return ErrorGenFailure;
    }
}

} // namespace

IoError::IoError(int code, const std::string& path, const std::string& what)
    : Error(Message(code, path, what)), code_(code), path_(path)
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

// Both sources are cleared, because LastFileErrorCode prefers a nonzero _doserrno and a stale one
// would hide the errno of the next failure.
void ClearLastFileErrorCode()
{
#ifdef _WIN32
    _doserrno = 0;
#endif
    errno = 0;
}

} // namespace orbelin
