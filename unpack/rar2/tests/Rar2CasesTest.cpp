// The archives of the test encoder (tests/encoders/rar2), each checked with unar when the
// build made it: our reader must give unar's files, or the failure the case names.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "ReadArchive.h"

using namespace orbelin;
using namespace orbelin::test;

namespace {

struct Case {
    std::string name;
    std::string archive;
    std::string error;                        // the failure's kind; empty when the archive reads whole
    std::map<std::string, std::string> files; // name -> unar's file
    std::set<std::string> folders;
    std::set<std::string> encrypted;
};

std::string CasePath(const std::string& relative) { return std::string(RAR2_CASES_DIR) + "/" + relative; }

std::vector<Case> LoadCases()
{
    std::vector<Case> cases;
    std::ifstream manifest(CasePath("cases.txt"));
    std::string line;
    Case current;
    while (std::getline(manifest, line)) {
        const std::size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "case") {
            current = Case();
            current.name = value;
        } else if (key == "archive") {
            current.archive = CasePath(value);
        } else if (key == "error") {
            current.error = value;
        } else if (key == "file") {
            const std::size_t tab = value.find('\t');
            current.files[value.substr(0, tab)] = CasePath(value.substr(tab + 1));
        } else if (key == "folder") {
            current.folders.insert(value);
        } else if (key == "encrypted") {
            current.encrypted.insert(value);
        } else if (key == "end") {
            cases.push_back(current);
        }
    }
    return cases;
}

const char* KindName(ArchiveError::Kind kind)
{
    switch (kind) {
    case ArchiveError::Kind::NotAnArchive: return "NotAnArchive";
    case ArchiveError::Kind::Damaged: return "Damaged";
    case ArchiveError::Kind::EndsEarly: return "EndsEarly";
    case ArchiveError::Kind::Unsupported: return "Unsupported";
    case ArchiveError::Kind::Encrypted: return "Encrypted";
    case ArchiveError::Kind::MissingVolume: return "MissingVolume";
    }
    return "?";
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Rar2Cases : public testing::TestWithParam<Case> {};

TEST_P(Rar2Cases, GiveUnarsFilesOrTheirFailure)
{
    const Case& c = GetParam();
    const ReadResult result = ReadAll(c.archive);
    std::optional<ArchiveError::Kind> firstError = result.error;
    for (auto e = result.entries.rbegin(); e != result.entries.rend(); ++e)
        if (e->error && !c.encrypted.count(e->name))
            firstError = e->error;

    if (!c.error.empty()) {
        ASSERT_TRUE(firstError.has_value()) << "read whole, should fail: " << c.error;
        EXPECT_STREQ(KindName(*firstError), c.error.c_str()) << result.errorDetail;
    }
    std::set<std::string> seenFiles;
    for (const ReadEntry& e : result.entries) {
        SCOPED_TRACE(e.name);
        if (c.encrypted.count(e.name)) {
            EXPECT_TRUE(e.entry.encrypted);
            ASSERT_TRUE(e.error.has_value());
            EXPECT_EQ(*e.error, ArchiveError::Kind::Encrypted);
            EXPECT_TRUE(e.data.empty());
            seenFiles.insert(e.name);
        } else if (c.folders.count(e.name)) {
            EXPECT_EQ(e.entry.kind, ArchiveEntry::Kind::Folder);
        } else {
            ASSERT_TRUE(c.files.count(e.name)) << "an entry unar does not give";
            EXPECT_EQ(e.entry.kind, ArchiveEntry::Kind::File);
            EXPECT_FALSE(e.entry.encrypted);
            // Damaged or not, what a file gives without failing is the file.
            if (!e.error) {
                const std::string expected = ReadWholeFile(c.files.at(e.name));
                EXPECT_EQ(e.entry.size, expected.size());
                EXPECT_TRUE(e.data == expected) << "data differ from unar's";
                seenFiles.insert(e.name);
            }
        }
    }
    if (c.error.empty()) {
        EXPECT_FALSE(firstError.has_value())
            << "failed: " << (firstError ? KindName(*firstError) : "") << " " << result.errorDetail;
        EXPECT_EQ(seenFiles.size(), c.files.size() + c.encrypted.size());
        std::size_t folders = 0;
        for (const ReadEntry& e : result.entries)
            folders += e.entry.kind == ArchiveEntry::Kind::Folder;
        EXPECT_EQ(folders, c.folders.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Encoder, Rar2Cases, testing::ValuesIn(LoadCases()),
                         [](const testing::TestParamInfo<Case>& instance) {
                             std::string name = instance.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(Rar2Cases, AreThere) { EXPECT_GE(LoadCases().size(), 20u); }

} // namespace
