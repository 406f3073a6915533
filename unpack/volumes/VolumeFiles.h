#pragma once
// This platform's side of reading an archive: its volume files, and the names it keeps as
// bytes in the OEM code page or UTF-8. On Windows (VolumeFiles.cpp) through the
// wide-character file calls, for the unpacking program, the editor and orbelin.exe; natively
// for the orbelin tool (PosixVolumes.cpp), with paths read as Windows reads them.
#include <optional>
#include <string>

#include "ArchiveFormat.h"
#include "ArchiveReader.h"

// The volumes of the set whose first volume is archive (relative names from the current
// folder); volume 0 is that file. A volume that is not there throws an ArchiveError
// MissingVolume with its file name; another failure an IoError.
orbelin::VolumeOpener VolumeFiles(const std::string& archive, orbelin::ArchiveFormat format);

// A stored name in its coding; none when its bytes are no text in it.
std::optional<std::wstring> DecodeStoredName(const std::string& bytes, orbelin::NameCoding coding);

// A decoded name as this platform's texts show it (the ANSI code page on Windows, UTF-8
// natively).
std::string ShownName(const std::wstring& name);
