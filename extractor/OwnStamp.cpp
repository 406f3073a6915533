#include "OwnStamp.h"

#include <windows.h>

#include "Application.h"
#include "IoError.h"

orbelin::DataFileChecksum ReadOwnStamp()
{
    const auto* imageBase = reinterpret_cast<const unsigned char*>(GetModuleHandleA(nullptr));
    return orbelin::StampFromHeaderBytes(imageBase + orbelin::ChecksumOffset);
}

void VerifyDataFileStamp(const std::string& path)
{
    bool matches = false;
    try {
        matches = orbelin::CalcDataFileChecksum(path) == ReadOwnStamp();
    } catch (const orbelin::IoError&) {
        // A data file that cannot be read counts as one that does not match.
    }
    if (!matches)
        winui::EndProgram(0);
}
