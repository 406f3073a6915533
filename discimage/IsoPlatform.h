#pragma once
// What an image takes from the platform: the CD root's files with their names as the system
// gives them (wide characters on Windows, bytes elsewhere), and the image file.
#include <cstdint>
#include <string>
#include <vector>

#include "DiscImage.h"

struct archive_entry;

namespace orbelin {

#ifdef _WIN32
using NativeText = std::wstring;
#else
using NativeText = std::string;
#endif

// A file or folder of the CD root.
struct CdRootItem {
    NativeText relative; // from the CD root, names separated by '/'
    std::string shown;   // its path in messages
    bool folder = false;
    std::uint64_t size = 0;
};

// Everything under the CD root, each folder before what it holds, in the order of their
// names' code units. Throws Error for what a CD cannot hold as it is (see the names'
// rules in DiscImage.h, links to folders, devices) and IoError when a folder cannot be read.
std::vector<CdRootItem> ListCdRoot(const std::string& cdRoot);

// Gives the entry the item's path in the form libarchive converts to both trees' names.
void SetEntryPath(archive_entry* entry, const CdRootItem& item);

// Makes libarchive read the names as the platform writes them (UTF-8 natively, the system's
// code page on Windows) while it lives.
class NameCharacterSet {
public:
    NameCharacterSet();
    ~NameCharacterSet();
    NameCharacterSet(const NameCharacterSet&) = delete;
    NameCharacterSet& operator=(const NameCharacterSet&) = delete;

private:
    std::string previous_;
};

// A file of the CD root, read from the start.
class SourceFile {
public:
    SourceFile(const std::string& cdRoot, const CdRootItem& item);
    ~SourceFile();
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;
    // Up to count bytes, 0 at the end; throws IoError naming the file.
    std::size_t Read(void* bytes, std::size_t count);

private:
    std::string shown_;
    std::intptr_t handle_;
};

// The image being written: a new file beside IMAGE under the first name of NameBeside that
// no file has (streamed and patched in place, it is never whole in memory), removed unless
// Commit renames it to IMAGE (replacing an older image there).
class ImageFile final : public orbelin::ImageBytes {
public:
    explicit ImageFile(const std::string& image);
    ~ImageFile() override;
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;

    // Appends; false on a failure, whose Windows error code ErrorCode then holds.
    bool Append(const void* bytes, std::size_t count);
    int ErrorCode() const { return errorCode_; }
    void Read(std::uint64_t offset, unsigned char* bytes, std::size_t count) override;
    void Write(std::uint64_t offset, const unsigned char* bytes, std::size_t count) override;
    // Makes the bytes durable and gives the image its name; throws IoError.
    void Commit();

private:
    std::string image_;
    std::string temporary_;
    std::intptr_t handle_;
    int errorCode_ = 0;
    bool committed_ = false;
};

// The folder of a path as messages name it ("." for a bare name).
std::string FolderOf(const std::string& path);
bool FolderExists(const std::string& folder);

// True when path lies in folder or below it (both existing or not, compared as the system
// compares names).
bool LiesInFolder(const std::string& path, const std::string& folder);

// Where libarchive keeps its working copy of the image's file data, and the variable that moves it.
std::string StagingFolder();
const char* StagingVariable();

} // namespace orbelin
