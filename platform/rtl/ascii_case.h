#pragma once

// ASCII letters to lower case, every other byte unchanged: file names are matched and ordered
// the same way whatever the locale.
constexpr char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
