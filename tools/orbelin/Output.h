#pragma once
// The tool's output: C's streams rather than iostreams, which would take several hundred
// KB into orbelin.exe.
#include <cstdio>
#include <string>

inline void Print(std::FILE* stream, const std::string& text) { std::fwrite(text.data(), 1, text.size(), stream); }
