#pragma once
// An input/output failure with the system error code behind it, so that a program
// can show the platform's description of it.
#include <string>

#include "Error.h"

namespace orbelin {

// Windows system error codes used where the code is decided here rather than by the system.
constexpr int ErrorFileNotFound = 2;
constexpr int ErrorPathNotFound = 3;
constexpr int ErrorTooManyOpenFiles = 4;
constexpr int ErrorAccessDenied = 5;
constexpr int ErrorInvalidHandle = 6;
constexpr int ErrorReadFault = 30;
constexpr int ErrorWriteFault = 29;
constexpr int ErrorGenFailure = 31;
constexpr int ErrorHandleEof = 38; // the file ends before the bytes asked for
constexpr int ErrorHandleDiskFull = 39;
constexpr int ErrorFileExists = 80;
constexpr int ErrorDiskFull = 112;
constexpr int ErrorDirNotEmpty = 145;
constexpr int ErrorAlreadyExists = 183;
constexpr int ErrorFilenameTooLong = 206;
constexpr int ErrorIsAFolder = 267; // ERROR_DIRECTORY, given here where a folder stands in for a file
constexpr int ErrorNoAssociation = 1155;

// The words a user reads for the file errors the programs meet; empty for other codes,
// which the platform describes.
std::string KnownErrorText(int code);
// KnownErrorText, or "system error N" for a code it has no words for.
std::string FileErrorText(int code);

class IoError : public Error {
public:
    IoError(int code, const std::string& path, const std::string& what);
    int code() const { return code_; }
    const std::string& path() const { return path_; }
    const std::string& action() const { return action_; } // what could not be done

private:
    int code_;
    std::string path_;
    std::string action_;
};

// The system error code of the last failed C library file call: the Windows code
// itself on Windows, errno translated to the nearest Windows code elsewhere.
int LastFileErrorCode();

// Forgets the code of an earlier failure, so that LastFileErrorCode after the next
// C library file call reports that call and nothing older.
void ClearLastFileErrorCode();

} // namespace orbelin
