#include "OwnStamp.h"

#include <windows.h>

#include "Application.h"
#include "CFile.h"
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
        // Read-only and shared: on a CD an open that asks for more fails.
        const orbelin::CFile input(path, "rb");
        matches = input.IsOpen() && orbelin::ChecksumOfStream(input.get()) == ReadOwnStamp();
    } catch (const orbelin::IoError&) {
        // A data file that cannot be read counts as one that does not match.
    }
    if (!matches)
        winui::EndProgram(0);
}
