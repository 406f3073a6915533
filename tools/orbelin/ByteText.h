#pragma once
// Data file texts are bytes in the system's code page; in JSON each byte b is the
// character U+00bb, which maps both ways without loss.
#include <optional>
#include <string>

std::string BytesAsUtf8(const std::string& bytes);

// Empty when the text holds a character above U+00FF, which is no byte.
std::optional<std::string> Utf8AsBytes(const std::string& utf8);
