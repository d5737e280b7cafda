#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

// The run-time library's exceptions. Each carries the message the user is shown; the classes
// with a fixed text format it from their argument.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const noexcept { return message_; }

private:
    std::string message_;
};

// "'text' is not a valid floating point value", the text exactly as it was given.
class EConvertError : public Exception {
public:
    explicit EConvertError(std::string_view text);
};

// "Cannot open file name", the name as it was given.
class EFOpenError : public Exception {
public:
    explicit EFOpenError(std::string_view fileName);
};

// "Floating point overflow".
class EOverflow : public Exception {
public:
    EOverflow();
};

// The silent exception: a command that the user cancelled stops with it, and the top-level
// handler shows no box for it.
class EAbort : public Exception {
public:
    EAbort();
};

// "List index out of bounds (index)".
class EListError : public Exception {
public:
    explicit EListError(std::int64_t index);
};

// The user's regional settings that number conversion follows.
struct TFormatSettings {
    char DecimalSeparator = '.';
};
extern TFormatSettings FormatSettings;

// Reads FormatSettings again from the process locale (after setlocale(LC_ALL, "")).
void GetFormatSettings();

// Converts a number text under the program's grammar with FormatSettings.DecimalSeparator,
// correctly rounded. Throws EConvertError for text that is not a number or whose magnitude is
// beyond the 80-bit extended range, EOverflow beyond the largest double; a magnitude below the
// smallest double becomes a denormal or zero.
double StrToFloat(std::string_view text);
