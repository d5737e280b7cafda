#include "line_count.h"

#include "line_breaks.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// How many bytes of [p, p + n) are LF, and whether any is a CR, in one pass: sixteen bytes at a
// time where the processor has SSE2 (every x86-64 one does), eight at a time elsewhere.
struct LineFeeds {
    std::size_t count = 0;
    bool carriageReturn = false;
};

#if defined(__SSE2__)
LineFeeds CountLineFeeds(const char* p, std::size_t n)
{
    const __m128i lineFeeds = _mm_set1_epi8(kLineFeed);
    const __m128i carriageReturns = _mm_set1_epi8(kCarriageReturn);
    LineFeeds found;
    __m128i anyCarriageReturn = _mm_setzero_si128();
    std::size_t i = 0;
    while (i + 16 <= n) {
        // Each byte lane counts at most 255 blocks before the lanes are added up.
        __m128i lanes = _mm_setzero_si128();
        for (int blocks = 0; blocks < 255 && i + 16 <= n; ++blocks, i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(block, lineFeeds));
            anyCarriageReturn = _mm_or_si128(anyCarriageReturn, _mm_cmpeq_epi8(block, carriageReturns));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        found.count += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
                       static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
    found.carriageReturn = _mm_movemask_epi8(anyCarriageReturn) != 0;
    for (; i < n; ++i) {
        found.count += p[i] == kLineFeed ? 1 : 0;
        found.carriageReturn = found.carriageReturn || p[i] == kCarriageReturn;
    }
    return found;
}
#else
// A byte of the word is zero exactly where the word matched, and the high bit of each zero byte
// is summed lane by lane.
LineFeeds CountLineFeeds(const char* p, std::size_t n)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7f;
    constexpr std::uint64_t kLineFeeds = kOnes * kLineFeed;
    LineFeeds found;
    found.carriageReturn = std::memchr(p, kCarriageReturn, n) != nullptr;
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
        found.count += static_cast<std::size_t>((pairs * 0x0001000100010001) >> 48);
    }
    for (; i < n; ++i)
        found.count += p[i] == kLineFeed ? 1 : 0;
    return found;
}
#endif

}  // namespace

std::size_t CountLinesAfter(const char* bytes, std::size_t n)
{
    // Text without a CR, the common case, breaks at every LF.
    const LineFeeds lineFeeds = CountLineFeeds(bytes, n);
    if (!lineFeeds.carriageReturn)
        return lineFeeds.count;
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i)
        count += StartsLineAfter(bytes[i], bytes[i + 1]) ? 1 : 0;
    return count;
}
