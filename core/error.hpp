#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace fornaval {

// The one error type of the program: a failed conversion or a trapped arithmetic
// condition. It ends the running handler; the event entry point shows its message.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message), message_(message) {}
    // The whole message: a typed text quoted in it may hold NUL characters, which
    // what() would cut short.
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

// Messages of the trapped arithmetic conditions.
inline constexpr std::string_view kFloatDivideByZero = "Floating point division by zero";
inline constexpr std::string_view kInvalidOperation = "Invalid floating point operation";
inline constexpr std::string_view kFloatOverflow = "Floating point overflow";
inline constexpr std::string_view kDivisionByZero = "Division by zero";
inline constexpr std::string_view kArithmeticOverflow = "Arithmetic overflow";

[[noreturn]] void fail(std::string_view message);

// The text of the error box: the message, plus a full stop when its last character
// sorts after the full stop (so a message ending in a letter gets one).
std::string errorBoxText(std::string_view message);

}  // namespace fornaval
