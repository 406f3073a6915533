#pragma once
// SHA-256 as lower-case hex, to check files against the hashes their fixtures list.
#include <string>

namespace orbelin::test {

std::string Sha256Hex(const std::string& data);

} // namespace orbelin::test
