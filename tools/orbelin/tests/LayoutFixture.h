#pragma once
// Exports onto a drive Q: with the platform's file operations. Natively Q: is the folder
// "Q:" in the base folder, which each case makes current so that the paths of Q: reach it;
// under Wine it is the letter with-wine-drive.sh links to a fresh
// folder (ORBELIN_TEST_DRIVE). Either way the project and the export see Windows paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CdLayout.h"
#include "PlatformFiles.h"
#include "TempFolder.h"

class LayoutFixture : public ::testing::Test {
protected:
    void SetUp() override; // the drive holds the folder MyCD, the CD root of most cases
    void TearDown() override;

    // Drive + "\" + rest: a path as the project and the export spell it.
    std::string OnDrive(const std::string& rest) const;
    // Where the test itself finds a path of the drive.
    std::filesystem::path Real(const std::string& drivePath) const;

    void WriteOnDrive(const std::string& drivePath, const std::string& bytes) const;
    std::string ReadOnDrive(const std::string& drivePath) const;
    bool IsOnDrive(const std::string& drivePath) const;
    // Names in the folder, sorted; none when it does not exist.
    std::vector<std::string> Entries(const std::string& drivePath) const;

    // Every KeepOutsideLink question lands in asked and gets keepAnswer.
    orbelin::ExportResult Export(const orbelin::ProjectData& project, const std::string& shownCdRoot,
                                 bool keepAnswer = true);
    std::string InBase(const std::string& name) const;
    // extract.exe with the checksum of dataFileBytes at the stamp's place.
    std::string StampedExtractor(const std::string& dataFileBytes) const;

    std::string drive_;
    std::string baseDir_; // extract.exe, the unpacking programs and autorun.ico
    PlatformFiles files_;
    std::vector<std::string> asked_;

private:
    TempFolder temp_;
    std::filesystem::path startFolder_;
};

orbelin::ListType Tab(const std::string& name, const std::string& compFile, const std::string& compType,
                      const std::string& newDir = "", const std::string& iconFile = "");
// The answer to the check before export that writes the layout all the same.
bool ExportAnyway(const std::vector<orbelin::Finding>& findings);
// The file names of paths, in order.
std::vector<std::string> NamesOf(const std::vector<std::string>& paths);
