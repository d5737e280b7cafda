#include "sort_by_x.h"

#include "point.h"
#include "sysutils.h"
#include "value_array.h"
#include "waited_batch.h"
#include "worker_pool.h"
#include "x_order_key.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Key = std::uint64_t;

constexpr int kDigitBits = kXOrderDigitBits;
constexpr int kDigits = kXOrderDigits;
constexpr std::size_t kDigitValues = std::size_t{1} << kDigitBits;
// The counts of each digit's values that a radix sort needs.
constexpr std::size_t kDigitCounts = kDigits * kDigitValues;

std::size_t DigitOf(Key key, int d)
{
    return static_cast<std::size_t>(key >> (d * kDigitBits)) & (kDigitValues - 1);
}

void Unzip(const Point* points, std::size_t n, double* x, double* y)
{
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = points[i].x;
        y[i] = points[i].y;
    }
}

// Sorts the n points by X, stably by its nature, into x and y: a least-significant-digit radix
// sort, a pass for each digit in which the points differ, where a comparison sort needs many
// more. The passes go back and forth between points and the pair x, y, so that they need no
// memory but counts, which the caller gives.
void RadixSortInto(Point* points, std::size_t n, double* x, double* y, std::size_t* counts)
{
    std::fill(counts, counts + kDigitCounts, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const Key key = XOrderKey(points[i].x);
        for (int d = 0; d < kDigits; ++d)
            ++counts[static_cast<std::size_t>(d) * kDigitValues + DigitOf(key, d)];
    }
    bool inPoints = true;
    for (int d = 0; d < kDigits; ++d) {
        std::size_t* count = counts + static_cast<std::size_t>(d) * kDigitValues;
        if (count[DigitOf(XOrderKey(points[0].x), d)] == n)
            continue; // every point has the same digit here
        std::size_t offset = 0;
        for (std::size_t i = 0; i < kDigitValues; ++i)
            offset += std::exchange(count[i], offset);
        if (inPoints) {
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t to = count[DigitOf(XOrderKey(points[i].x), d)]++;
                x[to] = points[i].x;
                y[to] = points[i].y;
            }
        } else {
            for (std::size_t i = 0; i < n; ++i)
                points[count[DigitOf(XOrderKey(x[i]), d)]++] = {x[i], y[i]};
        }
        inPoints = !inPoints;
    }
    if (inPoints)
        Unzip(points, n, x, y);
}

// Sorts a few points stably in place.
void InsertionSort(Point* points, std::size_t n)
{
    for (std::size_t i = 1; i < n; ++i) {
        const Point point = points[i];
        std::size_t j = i;
        for (; j > 0 && XBefore(point.x, points[j - 1].x); --j)
            points[j] = points[j - 1];
        points[j] = point;
    }
}

// Sorts n points stably into x and y.
void SortInto(Point* points, std::size_t n, double* x, double* y, std::size_t* counts)
{
    constexpr std::size_t kFew = 256;
    if (n >= kFew)
        return RadixSortInto(points, n, x, y, counts);
    InsertionSort(points, n);
    Unzip(points, n, x, y);
}

// Runs the sort's batches: with the caller's thread among the workers, or, when there is a
// waiting function, on the workers alone while the caller waits and calls it.
class Batches {
public:
    Batches(WorkerPool& pool, const SortWaiting& waiting) : pool_(pool), waiting_(waiting) {}

    // The threads a batch runs on, numbered from 0 for scratch memory.
    unsigned Threads() const { return waiting_ ? std::max(1u, pool_.Workers()) : pool_.Threads(); }

    void Run(std::size_t count, WorkerPool::Task task)
    {
        if (!waiting_)
            return pool_.Run(count, std::move(task));
        if (!RunWhileWaiting(pool_, count, std::move(task), kWaitingInterval, waiting_))
            throw EAbort();
    }

private:
    WorkerPool& pool_;
    const SortWaiting& waiting_;
};

// Points in ascending or descending order, told apart share by share on all threads.
enum class Run { Ascending, Descending, Neither };

Run RunOf(const double* x, std::size_t count, Batches& batches)
{
    const std::size_t shares = batches.Threads();
    // Each share reaches back to the last point of the share before it.
    const auto range = [&](std::size_t share) {
        return std::pair(std::max<std::size_t>(count * share / shares, 1) - 1, count * (share + 1) / shares);
    };
    std::vector<Run> runs(shares, Run::Neither);
    batches.Run(shares, [&](std::size_t share, unsigned) {
        const auto [begin, end] = range(share);
        const auto before = [](double a, double b) { return XBefore(a, b); };
        const auto after = [](double a, double b) { return XBefore(b, a); };
        runs[share] = std::is_sorted(x + begin, x + end, before)  ? Run::Ascending
                    : std::is_sorted(x + begin, x + end, after) ? Run::Descending
                                                                 : Run::Neither;
    });
    // A share of equal X, or of one point or none, is both; it was taken for ascending.
    bool ascending = true;
    bool descending = true;
    for (std::size_t share = 0; share < shares; ++share) {
        const auto [begin, end] = range(share);
        const bool allEqual =
            end <= begin + 1 || (runs[share] == Run::Ascending && XOrderKey(x[begin]) == XOrderKey(x[end - 1]));
        ascending = ascending && runs[share] == Run::Ascending;
        descending = descending && (runs[share] == Run::Descending || allEqual);
    }
    return ascending ? Run::Ascending : descending ? Run::Descending : Run::Neither;
}

// Points in descending order, the common case of a file written backwards, are reversed, and
// then each run of equal X turned back, each pass on all threads.
void Reverse(double* x, double* y, std::size_t count, Batches& batches)
{
    const std::size_t shares = batches.Threads();
    const std::size_t half = count / 2;
    batches.Run(shares, [&](std::size_t share, unsigned) {
        for (std::size_t i = half * share / shares; i < half * (share + 1) / shares; ++i) {
            std::swap(x[i], x[count - 1 - i]);
            std::swap(y[i], y[count - 1 - i]);
        }
    });
    // Each share turns back the runs that start in it; a run that reaches into the next share
    // moves that share's start to where the run ends.
    std::vector<std::size_t> starts(shares + 1, count);
    for (std::size_t share = 0, reached = 0; share < shares; ++share) {
        std::size_t i = std::max(count * share / shares, reached);
        while (i > 0 && i < count && XOrderKey(x[i]) == XOrderKey(x[i - 1]))
            ++i;
        starts[share] = reached = i;
    }
    batches.Run(shares, [&](std::size_t share, unsigned) {
        // No run reaches past the next share's start, where that share is writing.
        const std::size_t end = starts[share + 1];
        for (std::size_t i = starts[share]; i < end;) {
            const Key key = XOrderKey(x[i]);
            std::size_t next = i + 1;
            while (next < end && XOrderKey(x[next]) == key)
                ++next;
            std::reverse(x + i, x + next);
            std::reverse(y + i, y + next);
            i = next;
        }
    });
}

// A sample sort: keys picked evenly from the points divide the X axis into buckets; each share
// of the points is counted and then moved into the buckets, keeping its order, and then each
// bucket is radix sorted on its own. Buckets are made small enough for a core's cache. Equal X
// always share a bucket, so the order among them is the order of the points.
class BucketSort {
public:
    BucketSort(double* x, double* y, std::size_t count, Batches& batches)
        : x_(x), y_(y), count_(count), batches_(batches), threads_(batches.Threads()),
          shares_(threads_ * kSharesPerThread),
          buckets_(std::bit_floor(std::clamp<std::size_t>(
              std::max<std::size_t>(count / kBucketPoints, 4 * threads_), 2,
              std::max<std::size_t>(2, std::min(kMostBuckets, count / kSmallestBucket + 1)))))
    {
    }

    void Sort()
    {
        // Every allocation comes before the first point moves.
        // The points' copies and then their buckets' numbers, in one room that goes back at once.
        constexpr std::size_t kNumbersPerValue = sizeof(double) / sizeof(std::uint16_t);
        sorted_ = ValueArray::Scratch(2 * count_ + (count_ + kNumbersPerValue - 1) / kNumbersPerValue);
        bucketOf_ = reinterpret_cast<std::uint16_t*>(sorted_.data() + 2 * count_);
        digitCounts_ = std::make_unique_for_overwrite<std::size_t[]>(threads_ * kDigitCounts);
        counts_.assign(shares_ * buckets_, 0);
        bucketBegin_.assign(buckets_ + 1, 0);
        PickSplitters();
        CountBuckets();
        PlaceShares();
        MoveIntoBuckets();
        SortBuckets();
        GiveBackScratch();
    }

private:
    static constexpr std::size_t kBucketPoints = 16384;
    static constexpr std::size_t kSmallestBucket = 1024;
    static constexpr std::size_t kMostBuckets = 4096;
    static constexpr std::size_t kSamplesPerBucket = 16;
    // Shares of the points for each thread, so that a thread that falls behind (another
    // program's turn on its core) holds up a fraction of a pass, not all of it: at 1e7 points
    // in random order, sorted on the caller's thread and the workers, one share a thread took
    // about a seventh longer, and varied twice as much.
    static constexpr std::size_t kSharesPerThread = 4;

    // Cells of keys between the first splitter and the last, each given the bucket its keys
    // share when they do: a look-up where a search takes many dependent steps. Keys are spread
    // as the logarithms of their values, so that points evenly spread in value crowd into a few
    // of the binades the keys span: many more cells than buckets keep most of those whole.
    static constexpr std::size_t kCellsPerBucket = 128;
    static constexpr std::size_t kMostCells = std::size_t{1} << 16;
    static constexpr std::uint16_t kSearchCell = 0x8000; // the cell holds splitters: search it

    std::size_t ShareBegin(std::size_t share) const { return count_ * share / shares_; }
    Point* Sorted() { return reinterpret_cast<Point*>(sorted_.data()); }
    // How many splitters are not above key; a search without branches, since the buckets of
    // points in random order are as good as random.
    std::size_t SearchBucketOf(Key key) const
    {
        std::size_t bucket = 0;
        for (std::size_t step = buckets_ / 2; step > 0; step /= 2)
            bucket += splitters_[bucket + step - 1] <= key ? step : 0;
        return bucket;
    }
    std::size_t BucketOf(Key key) const
    {
        const Key offset = key - splitters_.front(); // wraps for keys below the first
        if (offset > span_)
            return key < splitters_.front() ? 0 : buckets_ - 1;
        const std::uint16_t cell = cells_[static_cast<std::size_t>(offset >> cellShift_)];
        return cell == kSearchCell ? SearchBucketOf(key) : cell;
    }

    void PickSplitters()
    {
        std::vector<Key> samples;
        const std::size_t sampleCount = buckets_ * kSamplesPerBucket;
        samples.reserve(sampleCount);
        for (std::size_t i = 0; i < sampleCount; ++i)
            samples.push_back(XOrderKey(x_[count_ / sampleCount * i + count_ % sampleCount * i / sampleCount]));
        std::sort(samples.begin(), samples.end());
        splitters_.reserve(buckets_);
        for (std::size_t b = 1; b < buckets_; ++b)
            splitters_.push_back(samples[b * kSamplesPerBucket]);
        MakeCells();
    }

    // The cells in one walk along the splitters: a cell's first key's bucket is the number of
    // splitters up to it, and the cell is whole when its last key's bucket is the same.
    void MakeCells()
    {
        span_ = splitters_.back() - splitters_.front();
        const std::size_t cells = std::min(buckets_ * kCellsPerBucket, kMostCells);
        while ((span_ >> cellShift_) >= cells)
            ++cellShift_;
        cells_.resize(static_cast<std::size_t>(span_ >> cellShift_) + 1);
        std::size_t first = 0; // splitters up to the cell's first key
        for (std::size_t cell = 0; cell < cells_.size(); ++cell) {
            const Key firstKey = splitters_.front() + (Key{cell} << cellShift_);
            const Key lastKey = firstKey + std::min(splitters_.back() - firstKey, (Key{1} << cellShift_) - 1);
            while (first < splitters_.size() && splitters_[first] <= firstKey)
                ++first;
            std::size_t last = first;
            while (last < splitters_.size() && splitters_[last] <= lastKey)
                ++last;
            cells_[cell] = last == first ? static_cast<std::uint16_t>(first) : kSearchCell;
        }
    }

    void CountBuckets()
    {
        batches_.Run(shares_, [this](std::size_t share, unsigned) {
            std::size_t* counts = &counts_[share * buckets_];
            for (std::size_t i = ShareBegin(share); i < ShareBegin(share + 1); ++i) {
                const std::size_t bucket = BucketOf(XOrderKey(x_[i]));
                bucketOf_[i] = static_cast<std::uint16_t>(bucket);
                ++counts[bucket];
            }
        });
    }

    // Where each share's points of each bucket go: bucket by bucket, and within a bucket share
    // by share, which keeps the points' order.
    void PlaceShares()
    {
        std::size_t offset = 0;
        for (std::size_t bucket = 0; bucket < buckets_; ++bucket) {
            bucketBegin_[bucket] = offset;
            for (std::size_t share = 0; share < shares_; ++share)
                offset += std::exchange(counts_[share * buckets_ + bucket], offset);
        }
        bucketBegin_[buckets_] = offset;
    }

    void MoveIntoBuckets()
    {
        batches_.Run(shares_, [this](std::size_t share, unsigned) {
            std::size_t* next = &counts_[share * buckets_];
            Point* sorted = Sorted();
            for (std::size_t i = ShareBegin(share); i < ShareBegin(share + 1); ++i)
                sorted[next[bucketOf_[i]]++] = {x_[i], y_[i]};
        });
    }

    // Each bucket on its own, back into the arrays; the threads take no memory of their own.
    void SortBuckets()
    {
        batches_.Run(buckets_, [this](std::size_t bucket, unsigned thread) {
            const std::size_t begin = bucketBegin_[bucket];
            const std::size_t n = bucketBegin_[bucket + 1] - begin;
            if (n > 0)
                SortInto(Sorted() + begin, n, x_ + begin, y_ + begin, digitCounts_.get() + thread * kDigitCounts);
        });
    }

    // Freeing the scratch room's pages took a sixth of the sort's time at 1e7 points, on all
    // threads side by side; no one waits for it.
    void GiveBackScratch() { ValueArray::ReleaseInBackground(std::move(sorted_)); }

    double* x_;
    double* y_;
    std::size_t count_;
    Batches& batches_;
    std::size_t threads_;
    std::size_t shares_;
    std::size_t buckets_; // a power of two from 2 up, so that the search for one halves evenly
    std::vector<Key> splitters_;
    Key span_ = 0; // from the first splitter to the last
    int cellShift_ = 0; // a cell's keys differ in these low bits
    std::vector<std::uint16_t> cells_;
    std::uint16_t* bucketOf_ = nullptr; // in sorted_, after the copies
    // For each share, the points it has in each bucket; then where the next of them goes.
    std::vector<std::size_t> counts_;
    std::vector<std::size_t> bucketBegin_;
    ValueArray sorted_; // two values a point, and bucketOf_
    std::unique_ptr<std::size_t[]> digitCounts_; // kDigitCounts for each thread
};

}  // namespace

void SortPointsByX(double* x, double* y, std::size_t count, WorkerPool& pool, const SortWaiting& waiting)
{
    if (count < 2)
        return;
    Batches batches(pool, waiting);
    switch (RunOf(x, count, batches)) {
    case Run::Ascending:
        return;
    case Run::Descending:
        return Reverse(x, y, count, batches);
    case Run::Neither:
        return BucketSort(x, y, count, batches).Sort();
    }
}
