#pragma once
// The tool's output: C's streams rather than iostreams, which would take several hundred
// KB into orbelin.exe.
#include <cstdio>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "IoError.h"

inline void Print(std::FILE* stream, const std::string& text) { std::fwrite(text.data(), 1, text.size(), stream); }

// Bytes as they are, a data file say: no line end is translated on Windows, and a failed
// write (a full disk behind a redirection) is an error.
inline void PrintBytes(std::FILE* stream, const std::string& bytes)
{
    std::fflush(stream);
#ifdef _WIN32
    _setmode(_fileno(stream), _O_BINARY);
#endif
    orbelin::ClearLastFileErrorCode();
    Print(stream, bytes);
    if (std::fflush(stream) != 0 || std::ferror(stream))
        throw orbelin::IoError(orbelin::LastFileErrorCode(), "", "cannot write to standard output");
}
