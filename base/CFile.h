#pragma once
// A C library stream owned by one scope; every failure becomes an IoError naming the path.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "IoError.h"

namespace orbelin {

class CFile {
public:
    // Does not throw: test with IsOpen(), or use OpenOrThrow.
    CFile(const std::string& path, const char* mode) : path_(path)
    {
        ClearLastFileErrorCode();
        file_ = std::fopen(path.c_str(), mode);
        openErrorCode_ = file_ ? 0 : LastFileErrorCode();
        // Windows refuses a folder as access denied, POSIX opens one for reading: both
        // are told as what they are.
        if (IsFolder(path)) {
            if (file_)
                std::fclose(file_);
            file_ = nullptr;
            openErrorCode_ = ErrorIsAFolder;
        }
    }
    ~CFile()
    {
        if (file_)
            std::fclose(file_);
    }
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    void OpenOrThrow(const std::string& what) const
    {
        if (!file_)
            throw IoError(openErrorCode_, path_, what);
    }
    std::FILE* get() const { return file_; }
    const std::string& path() const { return path_; }

    // Throws with the code of the C library call that has just failed.
    [[noreturn]] void Fail(const std::string& what) const { throw IoError(LastFileErrorCode(), path_, what); }

    // Buffered writes may fail only here, so a written file must be closed through this.
    // The buffer is flushed apart: some C runtimes (Wine's msvcrt) let fclose report
    // success after its own flush failed on a full disk.
    void Close()
    {
        std::FILE* file = file_;
        file_ = nullptr;
        ClearLastFileErrorCode();
        const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
        const int code = flushed ? 0 : LastFileErrorCode();
        if (std::fclose(file) != 0 && flushed)
            Fail("cannot close");
        if (!flushed)
            throw IoError(code, path_, "cannot write");
    }

private:
    static bool IsFolder(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    std::string path_;
    std::FILE* file_ = nullptr;
    int openErrorCode_ = 0;
};

} // namespace orbelin
