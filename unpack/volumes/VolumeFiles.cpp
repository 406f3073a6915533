/*
 * The Windows side of reading volumes and stored names. VolumeFiles gives VolumesNamed a factory
 * that opens each volume as a VolumeFile over os::InputFile. That type's calls return error codes,
 * which Check turns into an IoError carrying the path and the action. Stored names are decoded
 * with MultiByteToWideChar from the system's OEM code page or UTF-8, and decoded names are
 * narrowed back by os::Narrowed.
 */
#include "VolumeFiles.h"

#include <windows.h>

#include "IoError.h"
#include "VolumeNames.h"
#include "WideFiles.h"
#include "WinPath.h"

namespace {

class VolumeFile : public orbelin::ByteSource {
public:
    explicit VolumeFile(const std::string& path) : path_(path)
    {
        // The path is made full before opening. A missing file or a missing folder on its path
        // becomes MissingVolume with the file name only.
        const int code = file_.Open(os::FullPath(os::Widened(path)));
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            throw orbelin::ArchiveError(orbelin::ArchiveError::Kind::MissingVolume, orbelin::FileNameOf(path));
        Check(code, "open");
        Check(file_.Size(size_), "read");
    }

    std::size_t Read(void* buffer, std::size_t size) override
    {
        std::size_t read = 0;
        Check(file_.Read(buffer, size, read), "read");
        return read;
    }
    std::uint64_t Size() const override { return size_; }
    void Seek(std::uint64_t position) override { Check(file_.Seek(position), "read"); }

private:
    void Check(int code, const char* action) const
    {
        if (code)
            throw orbelin::IoError(code, path_, action);
    }

    std::string path_;
    os::InputFile file_;
    std::uint64_t size_ = 0;
};

} // namespace

orbelin::VolumeOpener VolumeFiles(const std::string& archive, orbelin::ArchiveFormat format)
{
    return orbelin::VolumesNamed(archive, format, [](const std::string& path) -> std::unique_ptr<orbelin::ByteSource> {
        return std::make_unique<VolumeFile>(path);
    });
}

std::optional<std::wstring> DecodeStoredName(const std::string& bytes, orbelin::NameCoding coding)
{
    // An empty name is answered here because MultiByteToWideChar fails on zero input bytes. The
    // result is an empty name, not none.
    if (bytes.empty())
        return std::wstring();
    const UINT codePage = coding == orbelin::NameCoding::Utf8 ? CP_UTF8 : GetOEMCP();
    // The first call only measures. MB_ERR_INVALID_CHARS makes any invalid byte sequence fail with
    // 0, which returns none.
    const int size =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (size <= 0)
        return std::nullopt;
    std::wstring name(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), name.data(),
                        size);
    return name;
}

std::string ShownName(const std::wstring& name) { return os::Narrowed(name); }
