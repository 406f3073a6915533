/*
 * Implements the layout fixture. SetUp fills a fresh base folder with extract.exe and the four
 * companion files, then picks the drive. Under Windows the drive is named by ORBELIN_TEST_DRIVE
 * and is emptied at both ends of each case. Natively the drive is "Q:" with the base folder made
 * current, so "Q:\..." paths reach a folder named "Q:" inside it. SetUp then creates MyCD. Real
 * turns a drive path into the path the test itself opens; the read, write and listing helpers all
 * go through it. Export wraps ExportCdLayout with an answer that records each question. TearDown
 * restores the starting folder.
 */
#include "LayoutFixture.h"

#include <algorithm>
#include <cstdlib>

#include "Stamp.h"

using namespace orbelin;

namespace {

// Name and content of each companion file written into the base folder; each content is distinct,
// so a copy can be traced back to its source.
const char* const StandIns[][2] = {
    {"unace.exe", "unace stand-in"},
    {"pkunzip.exe", "pkunzip stand-in"},
    {"unrar32.exe", "unrar32 stand-in"},
    {"autorun.ico", "CD icon stand-in"},
};

// Long enough to hold the stamp, every byte unlike its neighbours.
std::string ExtractorBytes()
{
    // Byte i is (i*7+3) mod 256, so neighbours always differ by 7. For example, bytes 0, 1 and 2
    // are 3, 10 and 17.
    std::string bytes(4096, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

// Sorted. An empty drive root, which has no "." entry, reads as an error on Windows.
std::vector<std::string> NamesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    // With the error_code overload, a folder that cannot be listed yields no names instead of
    // throwing.
    std::error_code emptyRoot;
    for (const auto& entry : std::filesystem::directory_iterator(folder, emptyRoot))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

#ifdef _WIN32
// The drive is one folder for the whole test program: each case starts it empty.
void EmptyFolder(const std::filesystem::path& folder)
{
    for (const std::string& name : NamesIn(folder))
        std::filesystem::remove_all(folder / name);
}
#endif

} // namespace

void LayoutFixture::SetUp()
{
    // Cases change the current folder; TearDown returns to this one.
    startFolder_ = std::filesystem::current_path();
    baseDir_ = temp_.Path("base");
    std::filesystem::create_directory(baseDir_);
    WriteBytes(InBase("extract.exe"), ExtractorBytes());
    for (const auto& standIn : StandIns)
        WriteBytes(InBase(standIn[0]), standIn[1]);
#ifdef _WIN32
    const char* drive = std::getenv("ORBELIN_TEST_DRIVE");
    // Without a drive letter the case is skipped; drive_ then stays empty, which TearDown checks.
    if (!drive || !*drive)
        GTEST_SKIP() << "ORBELIN_TEST_DRIVE names no drive letter to export onto";
    drive_ = drive;
    EmptyFolder(Real(OnDrive("")));
#else
    drive_ = "Q:";
    // Relative "Q:\..." paths used by the export resolve against the current folder, which must
    // therefore be the base folder, where Real places the drive.
    std::filesystem::current_path(baseDir_);
#endif
    std::filesystem::create_directories(Real(OnDrive("MyCD")));
}

void LayoutFixture::TearDown()
{
    // Restored first so a case that made another folder current does not leak into the next one.
    std::filesystem::current_path(startFolder_);
#ifdef _WIN32
    if (!drive_.empty())
        EmptyFolder(Real(OnDrive("")));
#endif
}

std::string LayoutFixture::OnDrive(const std::string& rest) const { return drive_ + "\\" + rest; }

std::filesystem::path LayoutFixture::Real(const std::string& drivePath) const
{
#ifdef _WIN32
    return drivePath;
#else
    std::string relative = drivePath;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    // For example, "Q:\MyCD\autorun" becomes baseDir_/"Q:/MyCD/autorun".
    return std::filesystem::path(baseDir_) / relative;
#endif
}

void LayoutFixture::WriteOnDrive(const std::string& drivePath, const std::string& bytes) const
{
    // Parent folders are made first so a case can write deep paths on an empty drive.
    std::filesystem::create_directories(Real(drivePath).parent_path());
    WriteBytes(Real(drivePath).string(), bytes);
}

std::string LayoutFixture::ReadOnDrive(const std::string& drivePath) const
{
    return ReadBytes(Real(drivePath).string());
}

bool LayoutFixture::IsOnDrive(const std::string& drivePath) const { return std::filesystem::exists(Real(drivePath)); }

std::vector<std::string> LayoutFixture::Entries(const std::string& drivePath) const
{
    // A missing path or a file gives an empty list rather than an error.
    return std::filesystem::is_directory(Real(drivePath)) ? NamesIn(Real(drivePath)) : std::vector<std::string>{};
}

ExportResult LayoutFixture::Export(const ProjectData& project, const std::string& shownCdRoot, bool keepAnswer)
{
    // Each question is appended to asked_ in order and gets the same answer, so a case sees every
    // path asked about.
    const auto keep = [this, keepAnswer](const std::string& value) {
        asked_.push_back(value);
        return keepAnswer;
    };
    // The layout's rules are these tests' own; the check before export has its own.
    return ExportCdLayout(project, shownCdRoot, baseDir_, files_, {keep, ExportAnyway});
}

// Approves the check before export whatever it found, so only the layout's own rules decide the
// outcome.
bool ExportAnyway(const std::vector<Finding>&) { return true; }

std::string LayoutFixture::InBase(const std::string& name) const
{
    return (std::filesystem::path(baseDir_) / name).string();
}

std::string LayoutFixture::StampedExtractor(const std::string& dataFileBytes) const
{
    std::string bytes = ReadBytes(InBase("extract.exe"));
    const DataFileChecksum sum = ChecksumOfBytes(dataFileBytes);
    // The checksum is stored in 4 bytes at ChecksumOffset, lowest byte first. For example,
    // 0x12345678 becomes 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        bytes[ChecksumOffset + i] = static_cast<char>(sum >> (8 * i));
    return bytes;
}

ListType Tab(const std::string& name, const std::string& compFile, const std::string& compType,
             const std::string& newDir, const std::string& iconFile)
{
    // ListType takes the type before the file, the other way round from Tab's parameters.
    return ListType{name, compType, compFile, newDir, iconFile};
}

std::vector<std::string> NamesOf(const std::vector<std::string>& paths)
{
    std::vector<std::string> names;
    for (const std::string& path : paths)
        names.push_back(path.substr(path.find_last_of("\\/") + 1));
    return names;
}
