#pragma once

#include "sysutils.h"

#include <ostream>

// A decimal separator a test runs with, listed by its name.
struct DecimalSeparator {
    char character;
    const char* name;
};

inline void PrintTo(const DecimalSeparator& separator, std::ostream* out)
{
    *out << separator.name;
}

inline constexpr DecimalSeparator kFullStop{'.', "FullStop"};
inline constexpr DecimalSeparator kComma{',', "Comma"};

// The process's decimal separator set for as long as the scope lasts, the one before restored
// however it ends.
class ScopedDecimalSeparator {
public:
    explicit ScopedDecimalSeparator(char separator) : previous_(FormatSettings.DecimalSeparator)
    {
        FormatSettings.DecimalSeparator = separator;
    }
    ~ScopedDecimalSeparator() { FormatSettings.DecimalSeparator = previous_; }
    ScopedDecimalSeparator(const ScopedDecimalSeparator&) = delete;
    ScopedDecimalSeparator& operator=(const ScopedDecimalSeparator&) = delete;

private:
    char previous_;
};
