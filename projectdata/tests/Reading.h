#pragma once
// Reads bytes as a data file and keeps what the reader passed on, in a form tests compare.
#include <string>
#include <string_view>
#include <vector>

#include "DataFile.h"

struct Reading {
    std::vector<std::string> items; // TabItem, ButtonItem, DirItem texts in call order
    std::vector<std::string> skips; // SkipItem texts in call order
    orbelin::ProjectData project;   // what the editor builds from it (the last folder counts)
};

Reading ReadBytesAs(std::string_view bytes, orbelin::ReaderVariant variant);

std::string TabItem(const std::string& tabName, const std::string& compFile, const std::string& compType,
                    const std::string& newDir = "", const std::string& iconFile = "");
std::string ButtonItem(const std::string& name, const std::string& run);
std::string DirItem(const std::string& value);
std::string SkipItem(long lineNumber, orbelin::SkipReason reason);
