#pragma once
// `orbelin show`: what a program takes from a data file.
#include <ostream>
#include <string>

#include "DataFile.h"

// Throws orbelin::IoError when the file cannot be opened or read.
void ShowDataFile(const std::string& path, orbelin::ReaderVariant variant, bool asJson, std::ostream& out);
