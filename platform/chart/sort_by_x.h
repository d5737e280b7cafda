#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "x_order_key.h"

// Sorts records (anything with a double member x) by x, records with equal x keeping their
// order: a least-significant-digit radix sort over the bits of x, which costs a few passes over
// the records whatever their order, where a comparison sort of millions of random points costs
// several times more. -0 sorts as 0, NaN after every number.
template <class Record>
void SortByX(std::vector<Record>& records)
{
    constexpr int kDigitBits = kXOrderDigitBits;
    constexpr int kDigits = kXOrderDigits;
    constexpr std::uint64_t kMask = (1u << kDigitBits) - 1;
    constexpr auto key = XOrderKey;

    std::vector<std::array<std::size_t, kMask + 1>> counts(kDigits);
    for (const Record& r : records) {
        const std::uint64_t k = key(r.x);
        for (int d = 0; d < kDigits; ++d)
            ++counts[d][(k >> (d * kDigitBits)) & kMask];
    }
    std::vector<Record> buffer(records.size());
    for (int d = 0; d < kDigits; ++d) {
        auto& count = counts[d];
        const std::uint64_t first = (key(records.front().x) >> (d * kDigitBits)) & kMask;
        if (count[first] == records.size())
            continue;  // every record has the same digit here
        std::size_t offset = 0;
        for (std::size_t& c : count)
            offset += std::exchange(c, offset);
        for (const Record& r : records)
            buffer[count[(key(r.x) >> (d * kDigitBits)) & kMask]++] = r;
        records.swap(buffer);
    }
}
