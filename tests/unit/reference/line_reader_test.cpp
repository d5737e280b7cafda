/*
 * Feeds LineReader a text in pieces of a chosen size and compares the lines it returns with an
 * expected list. The reader's chunk size and the size of each read vary separately, so that breaks
 * fall on either side of a chunk's or a read's end. Other tests cover lines longer than a chunk,
 * the stop at a NUL and the byte that follows each line in memory.
 */
#include "line_reader.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Serves the text at most pieceSize bytes per read, as a pipe or a short read would.
LineReader::ReadFunction ServeText(std::string text, std::size_t pieceSize)
{
    return [text = std::move(text), pieceSize, offset = std::size_t{0}](
               char* buffer, std::size_t capacity) mutable {
        // offset never passes text.size(), so the subtraction cannot wrap; once they are equal,
        // every further read returns 0.
        const std::size_t count = std::min({capacity, pieceSize, text.size() - offset});
        std::memcpy(buffer, text.data() + offset, count);
        offset += count;
        return count;
    };
}

std::vector<std::string> AllLines(LineReader& reader)
{
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.Next(line))
        lines.emplace_back(line);
    return lines;
}

struct SplitCase {
    std::string text;
    std::vector<std::string> lines;
};

// In "a\r\r\nb" the first CR ends "a" and the CR LF ends an empty line. A break at the end starts
// no further line, and a NUL ends the text. The s suffix keeps the bytes after a NUL, and
// splitting a literal ends its escape: unsplit, \0 and 1 would be one octal character.
const SplitCase kSplitCases[] = {
    {"", {}},
    {"1 2", {"1 2"}},
    {"1 2\n", {"1 2"}},
    {"1 2\r\n", {"1 2"}},
    {"1 2\r", {"1 2"}},
    {"a\nb\r\nc\rd", {"a", "b", "c", "d"}},
    {"a\n\rb", {"a", "", "b"}},
    {"a\r\r\nb", {"a", "", "b"}},
    {"a\r\n\r\nb", {"a", "", "b"}},
    {"a\n\n", {"a", ""}},
    {"a\r\n\r\n", {"a", ""}},
    {"\n", {""}},
    {"\n\n\nx", {"", "", "", "x"}},
    {"\r\r", {"", ""}},
    {" a \t\n", {" a \t"}},
    {"\xEF\xBB\xBF" "1 2\n", {"\xEF\xBB\xBF" "1 2"}},
    {"1 2\n3 4\0 5\n6 7\n"s, {"1 2", "3 4"}},
    {"1 2\n\0"s, {"1 2"}},
    {"1 2\r\0\n3 4"s, {"1 2"}},
    {"\0" "1 2\n"s, {}},
    {"ab\0"s, {"ab"}},
};

}

TEST(LineReader, SplitsByEveryKindOfBreakWhereverTheChunksEnd)
{
    for (const SplitCase& c : kSplitCases) {
        for (std::size_t chunkSize : {1, 2, 3, 5, 1 << 20}) {
            for (std::size_t pieceSize : {1, 2, 7, 1 << 20}) {
                LineReader reader(ServeText(c.text, pieceSize), chunkSize);
                EXPECT_EQ(AllLines(reader), c.lines)
                    << testing::PrintToString(c.text) << " chunk " << chunkSize << " piece "
                    << pieceSize;
            }
        }
    }
}

TEST(LineReader, KeepsALineLongerThanItsBufferWhole)
{
    const std::string longLine(10'000, 'x');
    LineReader reader(ServeText(longLine + "\r\n" + longLine, 999), 64);
    EXPECT_EQ(AllLines(reader), (std::vector<std::string>{longLine, longLine}));
}

TEST(LineReader, ReadsNothingAfterTheFirstNul)
{
    int reads = 0;
    // Never returns 0, so only the NUL can end the reading. It ignores the capacity and relies on
    // the chunk size of 16 leaving room for its 5 bytes.
    LineReader reader(
        [&reads](char* buffer, std::size_t) {
            ++reads;
            std::memcpy(buffer, "1 2\n\0", 5);
            return std::size_t{5};
        },
        16);
    EXPECT_EQ(AllLines(reader), std::vector<std::string>{"1 2"});
    EXPECT_EQ(reads, 1);
}

TEST(LineReader, SplitsManyLinesAcrossManyChunks)
{
    std::string text;
    std::vector<std::string> expected;
    for (int i = 0; i < 5000; ++i) {
        expected.push_back(std::to_string(i) + " " + std::to_string(i * 7));
        // A lone CR is followed by the next line's first digit, so it cannot merge into a CR LF.
        text += expected.back() + (i % 3 == 0 ? "\n" : i % 3 == 1 ? "\r\n" : "\r");
    }
    LineReader reader(ServeText(text, 4096), 100);
    EXPECT_EQ(AllLines(reader), expected);
}

TEST(LineReader, KeepsANonDigitAfterEveryLine)
{
    for (const std::string& text : {"12"s, "12\n34"s, "1\r\n234"s, "12345678"s, "12\0" "34"s}) {
        for (std::size_t chunkSize : {1, 2, 3, 4, 8, 1 << 20}) {
            for (std::size_t pieceSize : {1, 3, 1 << 20}) {
                LineReader reader(ServeText(text, pieceSize), chunkSize);
                std::string_view line;
                while (reader.Next(line)) {
                    // Reads one byte past the view, which the reader must keep readable even where
                    // "12345678" exactly fills a chunk of 8. A digit there would let a scan of the
                    // line's last number run on.
                    const char after = line.data()[line.size()];
                    EXPECT_FALSE(after >= '0' && after <= '9')
                        << testing::PrintToString(text) << " chunk " << chunkSize << " piece "
                        << pieceSize << " line " << line;
                }
            }
        }
    }
}
