#include "line_breaks.h"
#include "line_count.h"

#include <gtest/gtest.h>
#include <string>

// The count of lines against the break rules applied byte by byte, over texts long enough for
// the counting's blocks and their remainder, with a CR, a CR LF or an LF CR placed at every
// position, so that a CR the block-wise search misses, or a break counted twice at a block's
// edge, shows.

namespace {

std::size_t CountByRule(const std::string& text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i + 1 <= text.size(); ++i)
        count += StartsLineAfter(text[i], i + 1 < text.size() ? text[i + 1] : kEndOfText) ? 1 : 0;
    return count;
}

// A text of length bytes of digits and spaces, an LF every seven bytes.
std::string Lines(std::size_t length)
{
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += i % 7 == 6 ? '\n' : static_cast<char>('0' + i % 10);
    return text;
}

}  // namespace

TEST(CountLinesAfter, AgreesWithTheBreakRulesWhereverABreakFalls)
{
    for (const std::size_t length : {std::size_t{15}, std::size_t{70}, std::size_t{4100}})
        for (const std::string inserted : {"\r", "\r\n", "\n\r", "\r\r\n", "\n"})
            for (std::size_t at = 0; at + inserted.size() <= length && at < 300; ++at) {
                std::string text = Lines(length);
                text.replace(at, inserted.size(), inserted);
                // The byte after the counted ones must be readable: the text's end.
                const std::string withEnd = text + kEndOfText;
                ASSERT_EQ(CountLinesAfter(withEnd.data(), text.size()), CountByRule(text))
                    << length << " bytes, a break of " << inserted.size() << " at " << at;
            }
}
