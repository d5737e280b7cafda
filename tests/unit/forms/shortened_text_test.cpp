/*
 * Checks that a text over the limit is cut to its head, a note of its full length and its tail.
 * Lengths count characters, while the strings hold UTF-8 bytes, so several rows use characters of
 * three or four bytes. Inputs and expected texts are both built from the header's limits and
 * follow them when they change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shortened_text.h"

namespace {

std::string Repeat(const std::string& piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The number in the note is the length of the whole text, not of the part left out.
std::string Shortened(const std::string& head, std::size_t characters, const std::string& tail)
{
    return head + "… (" + std::to_string(characters) + " characters in all) …" + tail;
}

struct Case {
    const char* name;
    std::string text;
    std::string shown;
};

const std::string euro = "€";    // three bytes
const std::string smile = "😀";  // four bytes
const std::string conversion = "' is not a valid floating point value.";

// Built by the test that uses them: every test of this program runs in a process of its own, and
// a table built at start-up would make each of them build the text of several MB first.
std::vector<Case> Cases()
{
    const std::string severalMegabytes = Repeat("x", 20 << 20);
    const std::string quotedConversion = std::string("'").append(severalMegabytes).append(conversion);
    // In the four-byte row each cut falls between two smiles: kShortenedHead - 1 letters and one
    // smile fill the head exactly. The last row needs kShortenedTail to be at least
    // conversion.size(), since the unsigned difference would otherwise wrap to a huge count.
    return {
        {"empty", "", ""},
        {"at the limit", Repeat("a", kLongestShownText), Repeat("a", kLongestShownText)},
        {"at the limit in characters, over it in bytes", Repeat(euro, kLongestShownText),
         Repeat(euro, kLongestShownText)},
        {"one over the limit",
         Repeat("h", kShortenedHead) +
             Repeat("m", kLongestShownText + 1 - kShortenedHead - kShortenedTail) +
             Repeat("t", kShortenedTail),
         Shortened(Repeat("h", kShortenedHead), kLongestShownText + 1, Repeat("t", kShortenedTail))},
        {"three-byte characters cut between characters", Repeat(euro, kLongestShownText + 1),
         Shortened(Repeat(euro, kShortenedHead), kLongestShownText + 1, Repeat(euro, kShortenedTail))},
        {"four-byte characters at both cuts",
         Repeat("a", kShortenedHead - 1) + Repeat(smile, 2) + Repeat("b", kLongestShownText) +
             Repeat(smile, 2) + Repeat("c", kShortenedTail - 1),
         Shortened(Repeat("a", kShortenedHead - 1) + smile,
                   kShortenedHead + kLongestShownText + kShortenedTail + 2,
                   smile + Repeat("c", kShortenedTail - 1))},
        {"a conversion message naming a line of several MB", quotedConversion,
         Shortened(std::string("'").append(Repeat("x", kShortenedHead - 1)),
                   1 + severalMegabytes.size() + conversion.size(),
                   Repeat("x", kShortenedTail - conversion.size()) + conversion)},
    };
}

TEST(ShortenedText, KeepsTextsUpToTheLimitAndShortensLongerOnesBetweenCharacters)
{
    for (const Case& c : Cases()) {
        const std::string shown = ShortenedText(c.text);
        EXPECT_EQ(shown.size(), c.shown.size()) << c.name;
        // Compared inside EXPECT_TRUE, so that a failure prints the row's name and not two long
        // texts.
        EXPECT_TRUE(shown == c.shown) << c.name;
    }
}

}  // namespace
