#include "ReadArchive.h"

#include <algorithm>
#include <cstdio>

#include "Rar2Reader.h"

namespace orbelin::test {

namespace {

class FileSource : public ByteSource {
public:
    explicit FileSource(std::FILE* file) : file_(file)
    {
        std::fseek(file_, 0, SEEK_END);
        size_ = static_cast<std::uint64_t>(std::ftell(file_));
        std::fseek(file_, 0, SEEK_SET);
    }
    ~FileSource() override { std::fclose(file_); }
    std::size_t Read(void* buffer, std::size_t size) override { return std::fread(buffer, 1, size, file_); }
    std::uint64_t Size() const override { return size_; }
    void Seek(std::uint64_t position) override { std::fseek(file_, static_cast<long>(position), SEEK_SET); }

private:
    std::FILE* file_;
    std::uint64_t size_ = 0;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t Read(void* buffer, std::size_t size) override
    {
        const std::size_t part = std::min(size, bytes_.size() - at_);
        std::copy_n(bytes_.data() + at_, part, static_cast<char*>(buffer));
        at_ += part;
        return part;
    }
    std::uint64_t Size() const override { return bytes_.size(); }
    void Seek(std::uint64_t position) override { at_ = static_cast<std::size_t>(std::min<std::uint64_t>(position, bytes_.size())); }

private:
    std::string bytes_;
    std::size_t at_ = 0;
};

bool EndsWithNoCase(const std::string& text, const std::string& end)
{
    if (text.size() < end.size())
        return false;
    return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}

} // namespace

std::string VolumePath(const std::string& first, unsigned index)
{
    if (index == 0)
        return first;
    // NAME.partN.rar: the last digits before ".rar", zero-padded to their width.
    if (EndsWithNoCase(first, ".rar")) {
        const std::size_t end = first.size() - 4;
        std::size_t start = end;
        while (start > 0 && std::isdigit(static_cast<unsigned char>(first[start - 1])))
            --start;
        if (start < end && start >= 5 && EndsWithNoCase(first.substr(0, start), ".part")) {
            std::string number = std::to_string(std::stoul(first.substr(start, end - start)) + index);
            if (number.size() < end - start)
                number.insert(0, end - start - number.size(), '0');
            return first.substr(0, start) + number + first.substr(end);
        }
    }
    const std::size_t dot = first.rfind('.');
    const std::string stem = dot == std::string::npos ? first : first.substr(0, dot);
    char extension[8];
    std::snprintf(extension, sizeof extension, ".%c%02u", static_cast<char>('r' + (index - 1) / 100), (index - 1) % 100);
    return stem + extension;
}

VolumeOpener FileVolumes(const std::string& first)
{
    return [first](unsigned index) -> std::unique_ptr<ByteSource> {
        const std::string path = VolumePath(first, index);
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file)
            throw ArchiveError(ArchiveError::Kind::MissingVolume, path);
        return std::make_unique<FileSource>(file);
    };
}

VolumeOpener MemoryVolumes(std::vector<std::string> volumes)
{
    return [volumes = std::move(volumes)](unsigned index) -> std::unique_ptr<ByteSource> {
        if (index >= volumes.size())
            throw ArchiveError(ArchiveError::Kind::MissingVolume, "volume " + std::to_string(index + 1));
        return std::make_unique<MemorySource>(volumes[index]);
    };
}

std::optional<std::wstring> TestNames(const std::string& bytes, NameCoding coding)
{
    std::wstring text;
    if (coding == NameCoding::Oem) {
        for (unsigned char c : bytes)
            text += static_cast<wchar_t>(c < 0x80 ? c : 0xE000 + c);
        return text;
    }
    std::u32string codes;
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        const int more = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t code = more == 0 ? c : c & (0x3F >> more);
        if (i + static_cast<std::size_t>(more) >= bytes.size())
            return std::nullopt;
        for (int k = 1; k <= more; ++k)
            code = code << 6 | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        i += static_cast<std::size_t>(more) + 1;
        codes += code;
    }
    for (char32_t code : codes) {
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
            std::replace(read.name.begin(), read.name.end(), '\\', '/');
            try {
                const void* data;
                std::size_t size;
                while (reader.NextBlock(data, size))
                    read.data.append(static_cast<const char*>(data), size);
            } catch (const ArchiveError& error) {
                read.error = error.kind();
            }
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
