#include "series_points.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>

#include "sort_by_x.h"
#include "worker_pool.h"

void SeriesPoints::markUnsorted() noexcept
{
    unsorted_ = true;
    unsortedFrom_ = x_.size();
}

void SeriesPoints::addAll(ValueArray x, ValueArray y, TAxisRange yRange, bool ascending)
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

std::size_t RoundUp(std::size_t i, std::size_t step)
{
    return (i + step - 1) / step * step;
}

// Smallest blocks indexed by one task: a quarter of a million points, enough to be worth handing
// to another core and few enough that every core gets some of a series of millions.
constexpr std::size_t kBlocksPerPiece = std::size_t(1) << 13;

}  // namespace

bool SeriesPoints::arrangesOnOneThread() const noexcept
{
    return !unsorted_ && x_.size() <= kBlockSize * kBlocksPerPiece;
}

// Rebuilds, level by level, the blocks from the first one that holds a point not yet indexed,
// the smallest level, which reads every point, on every core. When the index cannot be
// allocated the points are drawn without it (their extremes scanned), and it is tried again
// the next time the points are read.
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
        for (std::vector<TAxisRange>& level : levels_)
            std::vector<TAxisRange>().swap(level);
        blocksFrom_ = 0;
        return;
    }
    std::vector<TAxisRange>& smallest = levels_[0];
    const std::size_t from = blocksFrom_ / kBlockSize;
    const auto indexPiece = [&](std::size_t piece) {
        const std::size_t end = std::min(smallest.size(), from + (piece + 1) * kBlocksPerPiece);
        for (std::size_t b = from + piece * kBlocksPerPiece; b < end; ++b) {
            double low = y_[b * kBlockSize];
            double high = low;
            scan(b * kBlockSize + 1, std::min(n, (b + 1) * kBlockSize), low, high);
            smallest[b] = {low, high};
        }
    };
    const std::size_t pieces = RoundUp(smallest.size() - from, kBlocksPerPiece) / kBlocksPerPiece;
    if (pieces > 1)
        WorkerPool::Shared().Run(pieces, [&](std::size_t piece, unsigned) { indexPiece(piece); });
    else if (pieces == 1)
        indexPiece(0);
    for (std::size_t k = 1; k < kLevels; ++k) {
        const std::vector<TAxisRange>& below = levels_[k - 1];
        const std::size_t per = kBlockSizes[k] / kBlockSizes[k - 1];
        std::vector<TAxisRange>& level = levels_[k];
        for (std::size_t b = blocksFrom_ / kBlockSizes[k]; b < level.size(); ++b) {
            level[b] = below[b * per];
            widen(below, b * per + 1, std::min(below.size(), (b + 1) * per), level[b].Minimum, level[b].Maximum);
        }
    }
    blocksFrom_ = n;
}

// Four running extremes instead of one, so that each comparison does not wait for the last.
void SeriesPoints::scan(std::size_t begin, std::size_t end, double& low, double& high) const
{
    double lows[4] = {low, low, low, low};
    double highs[4] = {high, high, high, high};
    std::size_t i = begin;
    for (; i + 4 <= end; i += 4)
        for (int k = 0; k < 4; ++k) {
            const double v = y_[i + k];
            lows[k] = v < lows[k] ? v : lows[k];
            highs[k] = v > highs[k] ? v : highs[k];
        }
    for (; i < end; ++i) {
        const double v = y_[i];
        lows[0] = v < lows[0] ? v : lows[0];
        highs[0] = v > highs[0] ? v : highs[0];
    }
    for (int k = 0; k < 4; ++k) {
        low = lows[k] < low ? lows[k] : low;
        high = highs[k] > high ? highs[k] : high;
    }
}

void SeriesPoints::widen(const std::vector<TAxisRange>& extremes, std::size_t begin, std::size_t end, double& low,
                         double& high)
{
    for (std::size_t i = begin; i < end; ++i) {
        low = extremes[i].Minimum < low ? extremes[i].Minimum : low;
        high = extremes[i].Maximum > high ? extremes[i].Maximum : high;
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

// Every cache line of the values [begin, end).
template <class Value>
void PrefetchLines(const Value* values, std::size_t begin, std::size_t end)
{
    constexpr std::size_t kLine = 64;
    const char* first = reinterpret_cast<const char*>(values + begin);
    const char* last = reinterpret_cast<const char*>(values + end);
    for (const char* line = first; line < last; line += kLine)
        __builtin_prefetch(line);
    __builtin_prefetch(last - 1);
}

}  // namespace

void SeriesPoints::prefetchAround(std::size_t position) const
{
    const std::size_t n = x_.size();
    if (position >= n)
        return;
    __builtin_prefetch(x_.data() + position);
    const std::size_t block = position / kBlockSize * kBlockSize;
    PrefetchLines(y_.data(), block, std::min(n, block + kBlockSize));
    if (levels_[0].empty())
        return;
    for (std::size_t k = 0; k + 1 < kLevels; ++k) {
        const std::size_t per = kBlockSizes[k + 1] / kBlockSizes[k];
        const std::size_t first = position / kBlockSizes[k + 1] * per;
        PrefetchLines(levels_[k].data(), first, std::min(levels_[k].size(), first + per));
    }
}

std::size_t SeriesPoints::bytes() const noexcept
{
    std::size_t bytes = x_.capacityBytes() + y_.capacityBytes();
    for (const std::vector<TAxisRange>& level : levels_)
        bytes += level.capacity() * sizeof(TAxisRange);
    return bytes;
}
