#include "Unpacker.h"

#include <archive.h>
#include <archive_entry.h>

#include "ErrorBox.h"
#include "Files.h"
#include "WideFiles.h"
#include "WinPath.h"

using namespace orbelin;

namespace {

constexpr std::size_t BlockSize = 256 * 1024;

std::string LibraryError(archive* reader)
{
    const char* text = archive_error_string(reader);
    return text ? text : "unknown error";
}

// The full path without closing separators, but for a drive root's.
std::string FullTarget(const std::string& target)
{
    std::string full = winui::FullPath(target);
    while (full.size() > 3 && (full.back() == '\\' || full.back() == '/'))
        full.pop_back();
    return full;
}

std::wstring Joined(const std::wstring& folder, const std::wstring& relative)
{
    return folder.empty() || folder.back() == L'\\' ? folder + relative : folder + L'\\' + relative;
}

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

} // namespace

Unpacker::Unpacker(const std::string& archive, const std::string& target)
    : archivePath_(winui::FullPath(winui::Widened(archive))),
      archiveName_(FileNameOf(archive)),
      target_(FullTarget(target))
{
    targetPath_ = winui::Widened(target_);
}

bool Unpacker::IsAce() const { return IsAceArchive(winui::FirstBytes(archivePath_, 14)); }

void Unpacker::Start()
{
    thread_.Start([this] { Run(); });
}

UnpackProgress Unpacker::Progress()
{
    winui::Locked locked(mutex_);
    return progress_;
}

void Unpacker::Pause() { running_.Close(); }

void Unpacker::Resume() { running_.Open(); }

void Unpacker::Cancel()
{
    {
        winui::Locked locked(mutex_);
        cancelled_ = true;
    }
    running_.Open();
}

bool Unpacker::GoOn()
{
    running_.Pass();
    winui::Locked locked(mutex_);
    return !cancelled_;
}

void Unpacker::Report(archive* reader, const std::string& currentFile)
{
    winui::Locked locked(mutex_);
    progress_.archiveBytesRead = static_cast<std::uint64_t>(archive_filter_bytes(reader, -1));
    progress_.currentFile = currentFile;
}

void Unpacker::Run()
{
    std::uint64_t size = 0;
    if (const int code = winui::FileSize(archivePath_, size)) {
        outcome_.failure = archiveName_ + " could not be opened: " + winui::SystemErrorText(code) + ".";
        return;
    }
    {
        winui::Locked locked(mutex_);
        progress_.archiveSize = size;
    }
    if (const int code = winui::CreateFolders(targetPath_)) {
        outcome_.failure = WriteFailedText(target_, winui::SystemErrorText(code));
        return;
    }
    archive* reader = archive_read_new();
    archive_read_support_format_zip(reader);
    archive_read_support_format_rar(reader);
    archive_read_support_format_rar5(reader);
    archive_read_support_format_7zip(reader);
    archive_read_support_format_cab(reader);
    if (archive_read_open_filename_w(reader, archivePath_.c_str(), BlockSize) != ARCHIVE_OK)
        outcome_.failure = NotAnArchiveText(archiveName_); // it could be read: FileSize saw it
    else
        Unpack(reader);
    archive_read_free(reader);
}

void Unpacker::Unpack(archive* reader)
{
    for (;;) {
        if (!GoOn()) {
            outcome_.cancelled = true;
            return;
        }
        archive_entry* entry = nullptr;
        const int header = archive_read_next_header(reader, &entry);
        if (header == ARCHIVE_EOF)
            return;
        // A warning too means that the archive is not what it claims.
        if (header != ARCHIVE_OK) {
            outcome_.failure = archive_read_has_encrypted_entries(reader) > 0
                                   ? PasswordProtectedText(archiveName_)
                                   : DamagedText(archiveName_, "", LibraryError(reader));
            return;
        }
        const wchar_t* wide = archive_entry_pathname_w(entry);
        const char* narrow = archive_entry_pathname(entry);
        const std::wstring name = wide ? wide : winui::Widened(narrow ? narrow : "");
        const std::string shown = DisplayName(winui::Narrowed(name));

        const EntryPath path = CheckEntryPath(name);
        const auto type = archive_entry_filetype(entry);
        Refusal refusal = path.refusal;
        if (refusal == Refusal::None) {
            if (archive_entry_hardlink(entry) || archive_entry_symlink(entry) || type == AE_IFLNK)
                refusal = Refusal::Link;
            else if (type != AE_IFREG && type != AE_IFDIR)
                refusal = Refusal::NotAFile;
            else if (archive_entry_is_encrypted(entry))
                refusal = Refusal::Encrypted;
        }
        if (refusal != Refusal::None) {
            outcome_.refused.push_back({shown, refusal});
            continue; // the next header skips its data
        }

        const std::wstring full = Joined(targetPath_, path.relative);
        if (type == AE_IFDIR) {
            if (const int code = winui::CreateFolders(full)) {
                outcome_.failure = WriteFailedText(winui::Narrowed(full), winui::SystemErrorText(code));
                return;
            }
            continue;
        }
        WriteEntry(reader, entry, full, shown);
        if (outcome_.cancelled || !outcome_.failure.empty())
            return;
    }
}

void Unpacker::WriteEntry(archive* reader, archive_entry* entry, const std::wstring& full, const std::string& name)
{
    const std::string fullText = winui::Narrowed(full);
    const auto failed = [&](int code) { outcome_.failure = WriteFailedText(fullText, winui::SystemErrorText(code)); };
    // Entries come folder by folder: each folder is made, or found there, once.
    const std::wstring folder = FolderOf(full);
    if (folder != madeFolder_) {
        if (const int code = winui::CreateFolders(folder))
            return failed(code);
        madeFolder_ = folder;
    }

    // Beside the file's place, so that the last move stays on its disk; never on its name,
    // so that a failure leaves the old file as it was.
    winui::NewFile file;
    std::wstring temporary;
    int created = 0;
    for (unsigned n = 0;; ++n) {
        temporary = folder + L"\\~unpack" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(n) + L".tmp";
        created = file.Create(temporary);
        if (created != ERROR_FILE_EXISTS && created != ERROR_ALREADY_EXISTS)
            break;
    }
    if (created)
        return failed(created);

    const auto discard = [&] {
        file.Close();
        winui::RemoveFile(temporary);
    };
    std::int64_t written = 0;
    for (;;) {
        if (!GoOn()) {
            outcome_.cancelled = true;
            return discard();
        }
        const void* block = nullptr;
        std::size_t size = 0;
        la_int64_t offset = 0;
        const int read = archive_read_data_block(reader, &block, &size, &offset);
        if (read == ARCHIVE_EOF)
            break;
        if (read != ARCHIVE_OK) {
            outcome_.failure = DamagedText(archiveName_, name, LibraryError(reader));
            return discard();
        }
        if (offset != written) {
            outcome_.failure = DamagedText(archiveName_, name, "its data are out of order");
            return discard();
        }
        if (const int code = file.Write(block, size)) {
            discard();
            return failed(code);
        }
        written += static_cast<std::int64_t>(size);
        Report(reader, name);
    }
    // The library may end an entry early without a word (a truncated RAR 5 entry).
    if (archive_entry_size_is_set(entry) && written != archive_entry_size(entry)) {
        outcome_.failure = DamagedText(archiveName_, name,
                                       "it ends after " + std::to_string(written) + " of its " +
                                           std::to_string(archive_entry_size(entry)) + " bytes");
        return discard();
    }
    if (archive_entry_mtime_is_set(entry))
        file.SetWriteTime(WindowsFileTime(archive_entry_mtime(entry), archive_entry_mtime_nsec(entry)));
    if (const int code = file.Close()) {
        discard();
        return failed(code);
    }
    if (const int code = winui::ReplaceFileWith(temporary, full)) {
        winui::RemoveFile(temporary);
        return failed(code);
    }
    ++outcome_.filesWritten;
}
