#include "series_points.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>

#include "sort_by_x.h"
#include "worker_pool.h"

namespace {

std::size_t RoundUp(std::size_t i, std::size_t step)
{
    return (i + step - 1) / step * step;
}

}  // namespace

void SeriesPoints::markUnsorted() noexcept
{
    unsorted_ = true;
    unsortedFrom_ = x_.size();
}

void SeriesPoints::addAll(ValueArray x, ValueArray y, TAxisRange yRange, bool ascending, BlockExtremes smallest)
{
    if (x.empty())
        return;
    if (!x_.empty()) {
        for (std::size_t i = 0; i < x.size(); ++i)
            add(x[i], y[i]);
        return;
    }
    x_ = std::move(x);
    y_ = std::move(y);
    yRange_ = yRange;
    unsorted_ = !ascending;
    unsortedFrom_ = 0;
    blocksFrom_ = 0;
    smallestFrom_ = 0;
    if (ascending && smallest.size() == RoundUp(x_.size(), kBlockSize) / kBlockSize) {
        levels_[0] = std::move(smallest);
        smallestFrom_ = x_.size();
    }
}

void SeriesPoints::arrange()
{
    expectReads(ValueArray::Reads::InOrder);
    if (unsorted_)
        putInOrder();
    updateBlocks();
    expectReads(ValueArray::Reads::Scattered);
}

void SeriesPoints::expectReads(ValueArray::Reads reads) const noexcept
{
    if (levels_[0].empty())
        reads = ValueArray::Reads::InOrder;
    x_.expectReads(reads);
    y_.expectReads(reads);
}

void SeriesPoints::trim()
{
    x_.trim();
    y_.trim();
}

void SeriesPoints::putInOrder()
{
    const std::size_t firstMoved = mergeTail();
    unsorted_ = false;
    blocksFrom_ = std::min(blocksFrom_, firstMoved / kBlockSize * kBlockSize);
    smallestFrom_ = std::min(smallestFrom_, blocksFrom_);
}

// Sorts the points that came out of order and merges them, from the back, into the points
// before them; a point already in place goes first among equal X, having arrived earlier.
// Returns the first position whose point changed.
std::size_t SeriesPoints::mergeTail()
{
    const std::size_t n = x_.size();
    const std::size_t from = unsortedFrom_;
    std::vector<double> tailX(x_.begin() + from, x_.end());
    std::vector<double> tailY(y_.begin() + from, y_.end());
    SortPointsByX(tailX.data(), tailY.data(), tailX.size(), WorkerPool::Shared());

    std::size_t kept = from;
    std::size_t k = n;
    for (std::size_t j = tailX.size(); j > 0;) {
        --k;
        if (kept > 0 && XBefore(tailX[j - 1], x_[kept - 1])) {
            --kept;
            x_[k] = x_[kept];
            y_[k] = y_[kept];
        } else {
            --j;
            x_[k] = tailX[j];
            y_[k] = tailY[j];
        }
    }
    return kept;
}

namespace {

// Smallest blocks indexed by one task: a quarter of a million points, enough to be worth handing
// to another core and few enough that every core gets some of a series of millions.
constexpr std::size_t kBlocksPerPiece = std::size_t(1) << 13;

}  // namespace

bool SeriesPoints::arrangesOnOneThread() const noexcept
{
    return !unsorted_ && (x_.size() <= kBlockSize * kBlocksPerPiece || smallestFrom_ == x_.size());
}

// Rebuilds, level by level, the blocks from the first one that holds a point not yet indexed;
// the smallest level, which reads every point, on every core, from the first block that it was
// not handed. When the index cannot be allocated the points are drawn without it (their
// extremes scanned), and it is tried again the next time the points are read.
void SeriesPoints::updateBlocks()
{
    const std::size_t n = x_.size();
    if (blocksFrom_ == n)
        return;
    static std::atomic<std::uint64_t> versions{0};
    version_ = ++versions;
    try {
        for (std::size_t k = 0; k < kLevels; ++k)
            levels_[k].resize(RoundUp(n, kBlockSizes[k]) / kBlockSizes[k]);
    } catch (const std::bad_alloc&) {
        for (BlockExtremes& level : levels_)
            level = {};
        blocksFrom_ = 0;
        smallestFrom_ = 0;
        return;
    }
    const std::size_t indexed = std::max(blocksFrom_, smallestFrom_);
    if (indexed < n)
        indexSmallest(indexed / kBlockSize);
    indexAbove(blocksFrom_);
    blocksFrom_ = n;
    smallestFrom_ = 0;
}

// The smallest blocks from block from on, from the points.
void SeriesPoints::indexSmallest(std::size_t from)
{
    const std::size_t n = x_.size();
    BlockExtremes& smallest = levels_[0];
    const auto indexPiece = [&](std::size_t piece) {
        const std::size_t end = std::min(smallest.size(), from + (piece + 1) * kBlocksPerPiece);
        for (std::size_t b = from + piece * kBlocksPerPiece; b < end; ++b) {
            const std::size_t first = b * kBlockSize;
            smallest.set(b, ExtremesOfBlock(y_.data() + first, std::min(n, first + kBlockSize) - first));
        }
    };
    const std::size_t pieces = RoundUp(smallest.size() - from, kBlocksPerPiece) / kBlocksPerPiece;
    if (pieces > 1)
        WorkerPool::Shared().Run(pieces, [&](std::size_t piece, unsigned) { indexPiece(piece); });
    else if (pieces == 1)
        indexPiece(0);
}

// The blocks of the levels above the smallest that hold the point at position from or later,
// each from the level below.
void SeriesPoints::indexAbove(std::size_t from)
{
    for (std::size_t k = 1; k < kLevels; ++k) {
        const BlockExtremes& below = levels_[k - 1];
        const std::size_t per = kBlockSizes[k] / kBlockSizes[k - 1];
        BlockExtremes& level = levels_[k];
        for (std::size_t b = from / kBlockSizes[k]; b < level.size(); ++b) {
            Extremes extremes = below[b * per];
            widen(below, b * per + 1, std::min(below.size(), (b + 1) * per), extremes.Minimum, extremes.Maximum);
            level.set(b, extremes);
        }
    }
}

void SeriesPoints::widen(const BlockExtremes& extremes, std::size_t begin, std::size_t end, double& low,
                         double& high)
{
    for (std::size_t i = begin; i < end; ++i) {
        const Extremes block = extremes[i];
        low = block.Minimum < low ? block.Minimum : low;
        high = block.Maximum > high ? block.Maximum : high;
    }
}

namespace {

// The walk that yExtremes takes over the points [begin, end), begin < end, past the first:
// points up to a block edge, then at each level blocks up to the edge of the level above while
// whole blocks reach it; then down again, each level as far as whole blocks go, and points.
// scan(from, to) is called for the runs of points, blocks(level, first, last) for the runs of
// whole blocks of a level, by their numbers there.
template <class Scan, class Blocks>
void WalkExtremes(std::size_t begin, std::size_t end, const Scan& scan, const Blocks& blocks)
{
    constexpr const std::size_t* sizes = SeriesPoints::kBlockSizes;
    std::size_t i = std::min(end, RoundUp(begin + 1, sizes[0]));
    scan(begin + 1, i);
    std::size_t k = 0;
    for (; k + 1 < SeriesPoints::kLevels; ++k) {
        const std::size_t to = RoundUp(i, sizes[k + 1]);
        if (to > end / sizes[k] * sizes[k])
            break;
        blocks(k, i / sizes[k], to / sizes[k]);
        i = to;
    }
    for (;; --k) {
        const std::size_t to = std::max(i, end / sizes[k] * sizes[k]);
        blocks(k, i / sizes[k], to / sizes[k]);
        i = to;
        if (k == 0)
            break;
    }
    scan(i, end);
}

}  // namespace

std::optional<TAxisRange> SeriesPoints::yExtremes(std::size_t begin, std::size_t end) const
{
    if (begin >= end)
        return std::nullopt;
    double low = y_[begin];
    double high = low;
    if (levels_[0].empty()) {
        scan(begin + 1, end, low, high);  // no index could be allocated
        return TAxisRange{low, high};
    }
    WalkExtremes(
        begin, end, [&](std::size_t from, std::size_t to) { scan(from, to, low, high); },
        [&](std::size_t k, std::size_t first, std::size_t last) { widen(levels_[k], first, last, low, high); });
    return TAxisRange{low, high};
}

SeriesPoints::ExtremesReads SeriesPoints::ReadsOfExtremes(std::size_t begin, std::size_t end)
{
    ExtremesReads reads;
    if (begin >= end)
        return reads;
    reads.points = 1;
    WalkExtremes(
        begin, end, [&](std::size_t from, std::size_t to) { reads.points += to - from; },
        [&](std::size_t, std::size_t first, std::size_t last) { reads.entries += last - first; });
    return reads;
}

namespace {

// Every cache line of the bytes [first, last).
void PrefetchLines(const void* first, const void* last)
{
    constexpr std::size_t kLine = 64;
    const char* const end = static_cast<const char*>(last);
    for (const char* line = static_cast<const char*>(first); line < end; line += kLine)
        __builtin_prefetch(line);
    __builtin_prefetch(end - 1);
}

}  // namespace

void SeriesPoints::prefetchAround(std::size_t position) const
{
    const std::size_t n = x_.size();
    if (position >= n)
        return;
    __builtin_prefetch(x_.data() + position);
    const std::size_t block = position / kBlockSize * kBlockSize;
    PrefetchLines(y_.data() + block, y_.data() + std::min(n, block + kBlockSize));
    if (levels_[0].empty())
        return;
    for (std::size_t k = 0; k + 1 < kLevels; ++k) {
        const std::size_t per = kBlockSizes[k + 1] / kBlockSizes[k];
        const std::size_t first = position / kBlockSizes[k + 1] * per;
        PrefetchLines(levels_[k].address(first), levels_[k].address(std::min(levels_[k].size(), first + per)));
    }
}

std::size_t SeriesPoints::bytes() const noexcept
{
    std::size_t bytes = x_.capacityBytes() + y_.capacityBytes();
    for (const BlockExtremes& level : levels_)
        bytes += level.capacityBytes();
    return bytes;
}
