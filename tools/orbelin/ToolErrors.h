#pragma once
// The two kinds of failure the tool tells apart by exit status.
#include <stdexcept>

// The command line is wrong (exit status 2).
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The input cannot be used; the message names the file and the problem (exit status 1).
struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
