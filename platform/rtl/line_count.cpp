#include "line_count.h"

#include "line_breaks.h"

#include <cstdint>
#include <cstring>

namespace {

// How many bytes of [p, p + n) are LF, eight at a time: a byte of the word is zero exactly where
// the word matched, and the high bit of each zero byte is summed lane by lane.
std::size_t CountLineFeeds(const char* p, std::size_t n)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7f;
    constexpr std::uint64_t kLineFeeds = kOnes * kLineFeed;
    std::size_t count = 0;
    std::size_t i = 0;
    while (i + 8 <= n) {
        // Each lane counts at most 255 words before the lanes are added up.
        std::uint64_t lanes = 0;
        for (int words = 0; words < 255 && i + 8 <= n; ++words, i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p + i, 8);
            word ^= kLineFeeds;
            lanes += ~(((word & kLow7) + kLow7) | word | kLow7) >> 7;
        }
        // Neighbouring lanes first, into sixteen bits each, where their sum fits.
        constexpr std::uint64_t kEvenBytes = 0x00ff00ff00ff00ff;
        const std::uint64_t pairs = (lanes & kEvenBytes) + ((lanes >> 8) & kEvenBytes);
        count += static_cast<std::size_t>((pairs * 0x0001000100010001) >> 48);
    }
    for (; i < n; ++i)
        count += p[i] == kLineFeed ? 1 : 0;
    return count;
}

}  // namespace

std::size_t CountLinesAfter(const char* bytes, std::size_t n)
{
    // Text without a CR, the common case, breaks at every LF.
    if (std::memchr(bytes, kCarriageReturn, n) == nullptr)
        return CountLineFeeds(bytes, n);
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i)
        count += StartsLineAfter(bytes[i], bytes[i + 1]) ? 1 : 0;
    return count;
}
