#pragma once
// Line reading with the text-file rules of the data file: a line ends at CR (a LF right
// after it belongs to the line end, any other LF is an ordinary character), byte 26 ends
// the file, and lines have no length limit.
#include <cstdio>
#include <string>
#include <string_view>

namespace orbelin {

struct TextLine {
    std::string text;
    long number = 0; // counted from 1; 0 for a line "read" at the end of the file
};

class TextReader {
public:
    // input is opened in binary mode; the reader takes the bytes as they are.
    explicit TextReader(std::FILE* input) : input_(input) {}
    // Reads the bytes, which must outlive the reader.
    explicit TextReader(std::string_view bytes) : bytes_(bytes) {}

    // True when no byte is left or the next byte is 26.
    bool AtEnd();
    // The next line without its line end; at the end of the file an empty line.
    // A read error throws IoError.
    TextLine ReadLine();

private:
    int Peek();
    void Advance() { peeked_ = false; }

    std::FILE* input_ = nullptr; // none: reads bytes_
    std::string_view bytes_;
    std::size_t at_ = 0;
    int next_ = EOF;
    bool peeked_ = false;
    long linesRead_ = 0;
};

} // namespace orbelin
