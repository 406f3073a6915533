#pragma once
// `orbelin show`: what a program takes from a data file.
#include <string>

#include "DataFile.h"

// The text that `show` prints. Throws orbelin::IoError when the file cannot be opened or read.
std::string ShowDataFile(const std::string& path, orbelin::ReaderVariant variant, bool asJson);
