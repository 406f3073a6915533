/*
 * Reads lines from an open file or from bytes in memory through a one-byte look-ahead. Peek
 * fetches a byte once and keeps it until Advance, so ReadLine can test for a LF after a CR without
 * taking it.
 */
#include "TextReader.h"

#include "IoError.h"

namespace orbelin {

namespace {
constexpr int EndOfFileMark = 26;
constexpr int CarriageReturn = 13;
constexpr int LineFeed = 10;
} // namespace

int TextReader::Peek()
{
    if (!peeked_ && !input_) {
        // Bytes are read as unsigned, so 0xFF is never confused with EOF.
        next_ = at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : EOF;
        peeked_ = true;
    }
    if (!peeked_) {
        ClearLastFileErrorCode();
        next_ = std::getc(input_);
        // EOF alone means the file ended; only with the stream's error flag is it a failure.
        if (next_ == EOF && std::ferror(input_))
            throw IoError(LastFileErrorCode(), "", "cannot read the data file");
        peeked_ = true;
    }
    return next_;
}

bool TextReader::AtEnd()
{
    const int next = Peek();
    return next == EOF || next == EndOfFileMark;
}

TextLine TextReader::ReadLine()
{
    TextLine line;
    if (AtEnd())
        return line;
    // A line is numbered only when one is there, so a read at the end leaves number 0 and the
    // count unchanged.
    line.number = ++linesRead_;
    while (!AtEnd()) {
        const int byte = Peek();
        Advance();
        if (byte == CarriageReturn) {
            if (Peek() == LineFeed)
                Advance();
            break;
        }
        line.text.push_back(static_cast<char>(byte));
    }
    return line;
}

} // namespace orbelin
