#pragma once
// The two kinds of failure the tool tells apart by exit status.
#include "Error.h"

// The command line is wrong (exit status 2).
struct UsageError : orbelin::Error {
    using orbelin::Error::Error;
};

// The input cannot be used; the message names the file and the problem (exit status 1).
struct InputError : orbelin::Error {
    using orbelin::Error::Error;
};
