/*
 * Writes a CD root into an ISO 9660 image with libarchive. WriteIsoImage checks the target, lists
 * the root and sets the writer's options. AddItem then hands libarchive each item's header and
 * bytes, and closing the writer streams the image through WriteToImage into the ImageFile. One
 * Writing value, given to libarchive as client data, ties that callback to the image and to
 * progress. Only the final Commit names the image; any throw before it leaves ImageFile to remove
 * the partial file.
 */
#include "IsoImage.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <memory>
#include <vector>

#include "IoError.h"
#include "IsoPlatform.h"

namespace orbelin {

namespace {

using ArchivePtr = std::unique_ptr<archive, decltype(&archive_write_free)>;
using EntryPtr = std::unique_ptr<archive_entry, decltype(&archive_entry_free)>;

// The image being written and how far it has come: each file's bytes are read once into the
// writer's working copy, and written once more into the image when the writer closes.
struct Writing {
    ImageFile& image;
    const IsoProgress& progress;
    std::uint64_t done = 0;
    // Both count bytes. total is twice the files' sizes, one pass into the working copy and one
    // into the image, so done nears total as the writer closes.
    std::uint64_t total = 0;

    void Advance(std::uint64_t bytes)
    {
        // The image also carries folders and headers, so bytes written can pass the estimate. The
        // clamp keeps done at most total, e.g. 1000 of 1000 rather than 1040.
        done = std::min(done + bytes, total);
        if (progress)
            progress(done, total);
    }
};

// libarchive's write callback. Returning -1 on a failed append makes libarchive fail its current
// call, while ImageFile keeps the error code for Fail to read.
la_ssize_t WriteToImage(archive*, void* state, const void* bytes, size_t count)
{
    auto& writing = *static_cast<Writing*>(state);
    if (!writing.image.Append(bytes, count))
        return -1;
    writing.Advance(count);
    return static_cast<la_ssize_t>(count);
}

// A failure of libarchive, told as the folder that ran out of space when that is what happened.
[[noreturn]] void Fail(archive* writer, const ImageFile& image, const IsoRequest& request, const std::string& step)
{
    // The image file's own error comes first, since a failed append reaches libarchive only as -1
    // and its message would not say why.
    if (image.ErrorCode() == ErrorDiskFull || image.ErrorCode() == ErrorHandleDiskFull)
        throw IoError(image.ErrorCode(), FolderOf(request.image),
                      "not enough space for the image " + request.image + ", which is not written");
    if (image.ErrorCode() != 0)
        throw IoError(image.ErrorCode(), request.image, "the image cannot be written");
    // With no image error, ENOSPC comes from libarchive's working copy in the staging folder.
    if (archive_errno(writer) == ENOSPC)
        throw IoError(ErrorDiskFull, StagingFolder(),
                      std::string("not enough space for the working copy of the image's files (") + StagingVariable() +
                          " names a folder with room for the whole image); the image is not written");
    const char* reason = archive_error_string(writer);
    throw Error(request.image + " is not written: " + step + ": " + (reason ? reason : "libarchive failed"));
}

void SetOption(archive* writer, const char* option, const std::string& value)
{
    if (archive_write_set_format_option(writer, "iso9660", option, value.c_str()) != ARCHIVE_OK)
        throw Error(std::string("libarchive refuses the ISO 9660 option ") + option + "=" + value + ": " +
                    archive_error_string(writer));
}

void AddItem(archive* writer, Writing& writing, const IsoRequest& request, const CdRootItem& item)
{
    const ImageFile& image = writing.image;
    EntryPtr entry(archive_entry_new(), archive_entry_free);
    SetEntryPath(entry.get(), item);
    // The same owner, mode and time for every file, whoever wrote the CD root and when.
    archive_entry_set_filetype(entry.get(), item.folder ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry.get(), item.folder ? 0555 : 0444);
    archive_entry_set_uid(entry.get(), 0);
    archive_entry_set_gid(entry.get(), 0);
    archive_entry_set_nlink(entry.get(), item.folder ? 2 : 1);
    archive_entry_set_size(entry.get(), item.folder ? 0 : static_cast<la_int64_t>(item.size));
    archive_entry_set_mtime(entry.get(), static_cast<time_t>(request.time), 0);
    archive_entry_set_atime(entry.get(), static_cast<time_t>(request.time), 0);
    archive_entry_set_ctime(entry.get(), static_cast<time_t>(request.time), 0);
    if (archive_write_header(writer, entry.get()) != ARCHIVE_OK)
        Fail(writer, image, request, item.shown);
    if (item.folder)
        return;
    SourceFile source(request.cdRoot, item);
    std::vector<char> buffer(256 * 1024);
    std::uint64_t total = 0;
    while (const std::size_t count = source.Read(buffer.data(), buffer.size())) {
        total += count;
        // The header already promised item.size bytes, so reading stops once the file has grown
        // past it. The check after the loop reports that change, as it does for a file that
        // shrank.
        if (total > item.size)
            break;
        if (archive_write_data(writer, buffer.data(), count) != static_cast<la_ssize_t>(count))
            Fail(writer, image, request, item.shown);
        writing.Advance(count);
    }
    if (total != item.size)
        throw Error(item.shown + " changed while the image was written; the image is not written");
}

} // namespace

std::optional<std::string> IsoTargetProblem(const IsoRequest& request)
{
    if (!FolderExists(FolderOf(request.image)))
        return "the folder " + FolderOf(request.image) + " of the image does not exist";
    if (LiesInFolder(request.image, request.cdRoot))
        return "the image " + request.image + " lies in the CD root " + request.cdRoot +
               ", which it would hold itself: write it elsewhere";
    return std::nullopt;
}

void WriteIsoImage(const IsoRequest& request, const IsoProgress& progress)
{
    if (const std::optional<std::string> problem = IsoTargetProblem(request))
        throw Error(*problem);
    // Declared before the writer so its locale still holds while libarchive converts names, and is
    // restored only after the writer is freed.
    const NameCharacterSet names;
    const std::vector<CdRootItem> items = ListCdRoot(request.cdRoot);
    ImageFile image(request.image);
    Writing writing{image, progress};
    for (const CdRootItem& item : items)
        writing.total += 2 * item.size;

    // Declared after image and writing, so the writer is freed first and its callback never
    // outlives its state.
    const ArchivePtr writer(archive_write_new(), archive_write_free);
    if (!writer || archive_write_set_format_iso9660(writer.get()) != ARCHIVE_OK)
        throw Error("libarchive has no ISO 9660 writer");
    SetOption(writer.get(), "joliet", "1");
    SetOption(writer.get(), "rockridge", "1");
    SetOption(writer.get(), "volume-id", request.label);
    // The image ends with its last sector, not padded to the writer's block size.
    archive_write_set_bytes_in_last_block(writer.get(), 1);
    // No open or close callbacks: ImageFile already holds the open file and closes it itself.
    if (archive_write_open(writer.get(), &writing, nullptr, WriteToImage, nullptr) != ARCHIVE_OK)
        Fail(writer.get(), image, request, "opening the image");
    for (const CdRootItem& item : items)
        AddItem(writer.get(), writing, request, item);
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        Fail(writer.get(), image, request, "finishing the image");

    try {
        SetImageDates(image, request.time);
    } catch (const IoError&) {
        throw;
    } catch (const Error& e) {
        throw Error(request.image + " is not written: " + e.what());
    }
    // Only here does the image get its name; every throw above leaves the temporary file to
    // ImageFile's destructor.
    image.Commit();
}

} // namespace orbelin
