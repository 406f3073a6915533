/*
 * Tests TextReader on files written to a temporary folder. A line ends at CR or CR LF, a lone LF
 * stays in the text, byte 26 ends the file, and all other bytes pass through unchanged. Line
 * numbers start at 1, and reads past the end give empty text numbered 0. A failing read surfaces
 * as IoError.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "IoError.h"
#include "TempFolder.h"
#include "TextReader.h"

using namespace orbelin;

namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

FilePtr OpenBytes(const TempFolder& folder, const std::string& bytes)
{
    const std::string path = folder.Path("text.dat");
    WriteBytes(path, bytes);
    return FilePtr(std::fopen(path.c_str(), "rb"), std::fclose);
}

struct LinesCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

} // namespace

TEST(TextReader, SplitsLinesByTheTextFileRules)
{
    const std::string longLine(100000, 'x');
    // Traced for "a\r\r\nb": the first CR ends "a", the CR LF pair then ends an empty second line,
    // and "b" ends at the end of the file without a line end.
    const LinesCase cases[] = {
        {"empty file", "", {}},
        {"CR LF line ends", "a\r\nb\r\n", {"a", "b"}},
        {"last line without line end", "a\r\nb", {"a", "b"}},
        {"CR alone ends a line", "a\rb\r", {"a", "b"}},
        {"LF alone is a character", "a\nb\n", {"a\nb\n"}},
        {"LF after CR LF starts the next line", "a\r\n\nb", {"a", "\nb"}},
        {"CR CR LF gives an empty line", "a\r\r\nb", {"a", "", "b"}},
        {"one empty line", "\r\n", {""}},
        {"byte 26 ends the file",
         "a\x1a"
         "b\r\nc\r\n",
         {"a"}},
        {"byte 26 first",
         "\x1a"
         "a\r\n",
         {}},
        {"byte 26 after CR hides the LF", "a\r\x1a\n", {"a"}},
        {"bytes taken unchanged", std::string(" a\0\x99\xff\t ", 7), {std::string(" a\0\x99\xff\t ", 7)}},
        {"whole line of any length", longLine + "\r\nb", {longLine, "b"}},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh folder, so every file is written and removed on its own.
        TempFolder folder;
        const FilePtr file = OpenBytes(folder, c.bytes);
        TextReader reader(file.get());
        std::vector<std::string> lines;
        while (!reader.AtEnd()) {
            const TextLine line = reader.ReadLine();
            // Each number is checked against the count read so far, so lines must be numbered one
            // above the last, starting at 1.
            EXPECT_EQ(line.number, static_cast<long>(lines.size()) + 1);
            lines.push_back(line.text);
        }
        EXPECT_EQ(lines, c.lines);
        // Reading on at the end gives empty lines that count as no line of the file.
        const TextLine beyond = reader.ReadLine();
        EXPECT_EQ(beyond.text, "");
        EXPECT_EQ(beyond.number, 0);
        EXPECT_TRUE(reader.AtEnd());
    }
}

TEST(TextReader, ReadErrorThrowsIoError)
{
    TempFolder folder;
    const FilePtr file = OpenBytes(folder, "a\r\n");
    // The descriptor closed under the stream makes the next read fail in the system.
#ifdef _WIN32
    _close(_fileno(file.get()));
#else
    close(fileno(file.get()));
#endif
    // The reader is built after the close, so the failure must come from ReadLine. It is expected
    // as ErrorInvalidHandle.
    TextReader reader(file.get());
    try {
        reader.ReadLine();
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(e.code(), ErrorInvalidHandle);
    }
}
