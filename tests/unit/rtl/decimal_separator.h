#pragma once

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
