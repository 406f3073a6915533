/*
 * Helpers the RAR 2 tests share. FileVolumes opens the volumes on disk by index, TestNames and
 * Utf8 convert names the same way on every platform, and ReadAll drives a Rar2Reader through every
 * entry, keeping each entry's data or error kind. An error thrown by NextBlock stays with its
 * entry and reading goes on; one thrown while constructing the reader or by NextEntry ends the
 * read and is kept with its detail.
 */
#include "ReadArchive.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "MemoryVolumes.h"
#include "Rar2Reader.h"
#include "VolumeNames.h"

namespace orbelin::test {

// Index 0 opens the given path; later indexes take their names from VolumeName's RAR 4 naming. A
// volume that cannot be opened, including an empty path when no name exists, throws MissingVolume
// with the path. An opened volume is loaded whole into a MemorySource.
VolumeOpener FileVolumes(const std::string& first)
{
    return [first](unsigned index) -> std::unique_ptr<ByteSource> {
        const std::string path = index == 0 ? first : VolumeName(first, ArchiveFormat::Rar4, index).value_or("");
        std::ifstream file(path, std::ios::binary);
        if (!file)
            throw ArchiveError(ArchiveError::Kind::MissingVolume, path);
        return std::make_unique<MemorySource>(std::string(std::istreambuf_iterator<char>(file), {}));
    };
}

std::optional<std::wstring> TestNames(const std::string& bytes, NameCoding coding)
{
    std::wstring text;
    // In OEM mode, ASCII bytes stay as they are and each byte from 0x80 up maps to 0xE000 + byte,
    // so 0x82 becomes U+E082. Tests can then see OEM decoding without a code page.
    if (coding == NameCoding::Oem) {
        for (unsigned char c : bytes)
            text += static_cast<wchar_t>(c < 0x80 ? c : 0xE000 + c);
        return text;
    }
    std::u32string codes;
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        // The lead byte sets how many bytes follow: none below 0x80, one below 0xE0, two below
        // 0xF0, otherwise three. The mask 0x3F >> more keeps the lead byte's payload. For example,
        // C3 A9 gives (0x03 << 6) | 0x29 = U+00E9.
        const int more = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t code = more == 0 ? c : c & (0x3F >> more);
        // A sequence whose last byte would lie past the end makes the whole name undecodable,
        // rather than reading beyond the string.
        if (i + static_cast<std::size_t>(more) >= bytes.size())
            return std::nullopt;
        for (int k = 1; k <= more; ++k)
            code = code << 6 | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        i += static_cast<std::size_t>(more) + 1;
        codes += code;
    }
    for (char32_t code : codes) {
        // Where wchar_t has 16 bits, a code point above U+FFFF becomes a surrogate pair. For
        // example, U+1F600 - 0x10000 = 0xF600, which gives D800 + 0x3D = D83D and DC00 + 0x200 =
        // DE00.
        if (sizeof(wchar_t) == 2 && code >= 0x10000) {
            text += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
            text += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            text += static_cast<wchar_t>(code);
        }
    }
    return text;
}

std::string Utf8(const std::wstring& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = static_cast<char32_t>(text[i]);
        // This reverses TestNames: a high surrogate followed by another unit joins with it into
        // one code point before being encoded.
        if (sizeof(wchar_t) == 2 && code >= 0xD800 && code < 0xDC00 && i + 1 < text.size()) {
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            ++i;
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | code >> 18);
            out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

// A file that cannot be opened gives an empty string, which the volume-counting test uses to stop.
std::string ReadWholeFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return {};
    std::string data;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        data.append(buffer, got);
    std::fclose(file);
    return data;
}

// Returns the error of the earliest failing entry, and the whole-read error only when no entry
// failed.
std::optional<ArchiveError::Kind> ReadResult::FirstError() const
{
    for (const ReadEntry& e : entries)
        if (e.error)
            return e.error;
    return error;
}

ReadResult ReadAll(const VolumeOpener& volumes)
{
    ReadResult result;
    try {
        Rar2Reader reader(volumes, TestNames);
        ArchiveEntry entry;
        while (reader.NextEntry(entry)) {
            ReadEntry read;
            read.entry = entry;
            read.name = Utf8(entry.name);
            // Names become UTF-8 with backslashes turned into '/', so they compare with the
            // manifest's names.
            std::replace(read.name.begin(), read.name.end(), '\\', '/');
            try {
                const void* data;
                std::size_t size;
                while (reader.NextBlock(data, size))
                    read.data.append(static_cast<const char*>(data), size);
            } catch (const ArchiveError& error) {
                read.error = error.kind();
            }
            // An entry is kept even when it failed, together with any data delivered before the
            // failure.
            result.entries.push_back(std::move(read));
        }
    } catch (const ArchiveError& error) {
        result.error = error.kind();
        result.errorDetail = error.detail();
    }
    return result;
}

ReadResult ReadAll(const std::string& firstVolume) { return ReadAll(FileVolumes(firstVolume)); }

} // namespace orbelin::test
