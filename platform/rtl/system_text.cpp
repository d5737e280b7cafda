/*
 * Reads a file whole into a string, and parses the number that leads a text.
 */
#include "system_text.h"

#include <charconv>
#include <fstream>
#include <sstream>

std::optional<std::string> FileText(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<std::uint64_t> LeadingNumber(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(first);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text after the digits is ignored: "12 kB" gives 12, while "max", "-1" or a number past 64
    // bits gives none.
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    return value;
}
