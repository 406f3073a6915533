// The library's own failures in a program linked with LeanRuntime.cpp: still exceptions,
// with libstdc++'s messages completed as its own formatter completes them.
#include <gtest/gtest.h>

#include <bits/functexcept.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

struct FailureCase {
    const char* name;
    std::function<void()> fail;
    const char* message;
};

class LibraryFailure : public ::testing::TestWithParam<FailureCase> {};

// Every case must throw something that is caught as std::exception and whose what() equals the
// library's message with its placeholders filled in.
TEST_P(LibraryFailure, IsAnExceptionWithTheLibrarysMessage)
{
    try {
        GetParam().fail();
        FAIL() << "nothing thrown";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

// The expected texts show those placeholders filled: substr(5) on a three-character string reports
// 5 and 3.
const FailureCase FailureCases[] = {
    {"SubstrPastTheEnd", [] { (void)std::string("abc").substr(5); },
     "basic_string::substr: __pos (which is 5) > this->size() (which is 3)"},
    {"StringAt", [] { (void)std::string("ab").at(2); },
     "basic_string::at: __n (which is 2) >= this->size() (which is 2)"},
    {"VectorAt", [] { (void)std::vector<int>(1).at(3); },
     "vector::_M_range_check: __n (which is 3) >= this->size() (which is 1)"},
    {"StringTooLong", [] { std::string().reserve(std::string().max_size() + 1); }, "basic_string::_M_create"},
    {"VectorTooLong", [] { std::vector<int>().reserve(std::vector<int>().max_size() + 1); }, "vector::reserve"},
    // The formatter itself, on what libstdc++'s messages may hold.
    {"PercentSign", [] { std::__throw_out_of_range_fmt("100%% of %s", "it"); }, "100% of it"},
    {"SizeAboveIntMax", [] { std::__throw_out_of_range_fmt("%zu", std::size_t{4000000000u}); }, "4000000000"},
};

// Each case name becomes the suffix of its test name, so every name must be unique and valid as a
// test name.
INSTANTIATE_TEST_SUITE_P(Replaced, LibraryFailure, ::testing::ValuesIn(FailureCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(LibraryFailure, RequestBeyondTheAllocatorsLimitIsBadAlloc)
{
    // Half of the largest size_t, counted in ints, is more than the allocator can serve, so the
    // call must throw from the bad_alloc family rather than a library error carrying a message.
    EXPECT_THROW((void)std::allocator<int>().allocate(static_cast<std::size_t>(-1) / 2), std::bad_alloc);
}

} // namespace
