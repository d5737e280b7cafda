/*
 * Manages the room for blocks of extremes, with two doubles in values_ for each block, so that
 * counts of values are twice counts of blocks.
 */
#include "block_extremes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

BlockExtremes BlockExtremes::Uninitialized(std::size_t count)
{
    if (count > SIZE_MAX / 2)
        throw std::bad_alloc();
    BlockExtremes blocks;
    blocks.values_ = ValueArray::Scratch(2 * count);
    blocks.size_ = count;
    return blocks;
}

BlockExtremes BlockExtremes::ForPoints(std::size_t points) noexcept
{
    try {
        // Rounds up for a partly filled last block: 65 points take 2 + 1 = 3.
        return Uninitialized(points / kExtremesBlockPoints + (points % kExtremesBlockPoints != 0));
    } catch (const std::bad_alloc&) {
        return {};
    }
}

void BlockExtremes::resize(std::size_t count)
{
    if (count <= values_.size() / 2) {
        size_ = count;
        return;
    }
    // values_.size() is already twice the blocks that fit, so room for 4 becomes room for 8. A
    // throw here leaves the old blocks untouched.
    BlockExtremes grown = Uninitialized(std::max(count, values_.size()));
    if (size_ > 0)
        std::memcpy(grown.values_.data(), values_.data(), 2 * size_ * sizeof(double));
    values_ = std::move(grown.values_);
    size_ = count;
}

void BlockExtremes::shrink(std::size_t count) noexcept
{
    values_.shrink(2 * count);
    size_ = count;
    // Room from malloc goes back to it too; when it cannot, the room stays.
    try {
        values_.trim();
    } catch (const std::bad_alloc&) {
    }
}
