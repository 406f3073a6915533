// Our own definitions of members that libstdc++ would otherwise link into every shipped
// program: its default terminate handler brings the demangler and printf, and its __throw_*
// helpers bring the reference-counted string of std::logic_error and its kin. Both are
// libstdc++'s internal names, not an interface: a toolchain that renames them links its own
// members back, and the size check of tests/build then fails.
// The library failures thrown here are orbelin::Error, with libstdc++'s messages: a shipped
// program catches them as std::exception, never as std::out_of_range and its kin.
#include <cstdarg>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <typeinfo>

#include "Error.h"

namespace __gnu_cxx {
// The default handler and every reset to it; a window program has no console to print the
// exception's type on.
void __verbose_terminate_handler() { std::abort(); }
} // namespace __gnu_cxx

namespace {

// libstdc++'s messages use %s, %zu and %% only (all that its own formatter knows).
std::string Formatted(const char* format, va_list arguments)
{
    std::string text;
    for (const char* at = format; *at; ++at) {
        if (at[0] == '%' && at[1] == 's') {
            text += va_arg(arguments, const char*);
            ++at;
        } else if (at[0] == '%' && at[1] == 'z' && at[2] == 'u') {
            text += std::to_string(va_arg(arguments, std::size_t));
            at += 2;
        } else if (at[0] == '%' && at[1] == '%') {
            text += '%';
            ++at;
        } else {
            text += *at;
        }
    }
    return text;
}

[[noreturn]] void ThrowLibraryError(const char* message) { throw orbelin::Error(message); }

} // namespace

namespace std {

void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_exception() { throw bad_exception(); }
void __throw_bad_typeid() { throw bad_typeid(); }
void __throw_domain_error(const char* message) { ThrowLibraryError(message); }
void __throw_invalid_argument(const char* message) { ThrowLibraryError(message); }
void __throw_length_error(const char* message) { ThrowLibraryError(message); }
void __throw_logic_error(const char* message) { ThrowLibraryError(message); }
void __throw_out_of_range(const char* message) { ThrowLibraryError(message); }
void __throw_overflow_error(const char* message) { ThrowLibraryError(message); }
void __throw_range_error(const char* message) { ThrowLibraryError(message); }
void __throw_runtime_error(const char* message) { ThrowLibraryError(message); }
void __throw_underflow_error(const char* message) { ThrowLibraryError(message); }

void __throw_out_of_range_fmt(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string message = Formatted(format, arguments);
    va_end(arguments);
    throw orbelin::Error(std::move(message));
}

} // namespace std
