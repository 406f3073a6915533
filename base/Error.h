#pragma once
// The base of every failure that the programs report to the user.
#include <exception>
#include <string>
#include <utility>

namespace orbelin {

// Our own rather than std::runtime_error: that one carries libstdc++'s reference-counted
// string, which a statically linked program would otherwise take in for nothing.
class Error : public std::exception {
public:
    explicit Error(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

} // namespace orbelin
