#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The small text files through which the kernel tells a process its limits (/proc, /sys).

// The whole text of the file at path; none when it cannot be read.
std::optional<std::string> FileText(const std::string& path);

// The decimal number at the start of text, after any blanks; none when there is none.
std::optional<std::uint64_t> LeadingNumber(std::string_view text);

// Calls visit with each line of text, the last one without its break too, until visit returns
// true.
template <class Visit>
void ForEachLine(std::string_view text, Visit visit)
{
    while (!text.empty()) {
        const auto end = std::min(text.find('\n'), text.size());
        if (visit(text.substr(0, end)))
            return;
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}
