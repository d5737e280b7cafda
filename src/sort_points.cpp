#include "sort_points.h"

#include "worker_pool.h"
#include "x_order_key.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct Point {
    double x;
    double y;
};

// A function object rather than a function, so that the sorts inline it.
constexpr auto Before = [](const Point& a, const Point& b) { return a.x < b.x; };

constexpr int kDigitBits = kXOrderDigitBits;
constexpr int kDigits = kXOrderDigits;
constexpr std::size_t kDigitValues = std::size_t{1} << kDigitBits;
// The counts of each digit's values that a radix sort needs.
constexpr std::size_t kDigitCounts = kDigits * kDigitValues;

std::size_t DigitOf(double x, int d)
{
    return static_cast<std::size_t>(XOrderKey(x) >> (d * kDigitBits)) & (kDigitValues - 1);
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
    for (std::size_t i = 0; i < n; ++i)
        for (int d = 0; d < kDigits; ++d)
            ++counts[static_cast<std::size_t>(d) * kDigitValues + DigitOf(points[i].x, d)];
    bool inPoints = true;
    for (int d = 0; d < kDigits; ++d) {
        std::size_t* count = counts + static_cast<std::size_t>(d) * kDigitValues;
        if (count[DigitOf(points[0].x, d)] == n)
            continue; // every point has the same digit here
        std::size_t offset = 0;
        for (std::size_t i = 0; i < kDigitValues; ++i)
            offset += std::exchange(count[i], offset);
        if (inPoints) {
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t to = count[DigitOf(points[i].x, d)]++;
                x[to] = points[i].x;
                y[to] = points[i].y;
            }
        } else {
            for (std::size_t i = 0; i < n; ++i)
                points[count[DigitOf(x[i], d)]++] = {x[i], y[i]};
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
        for (; j > 0 && Before(point, points[j - 1]); --j)
            points[j] = points[j - 1];
        points[j] = point;
    }
}

// Sorts n points stably into x and y. Points in descending order, the common case of a file
// written backwards, are reversed and each stretch of equal X turned back, in two passes.
void SortInto(Point* points, std::size_t n, double* x, double* y, std::size_t* counts)
{
    constexpr std::size_t kFew = 256;
    Point* const end = points + n;
    const auto after = [](const Point& a, const Point& b) { return Before(b, a); };
    if (std::is_sorted(points, end, Before)) {
        Unzip(points, n, x, y);
    } else if (!std::is_sorted(points, end, after)) {
        if (n >= kFew)
            return RadixSortInto(points, n, x, y, counts);
        InsertionSort(points, n);
        Unzip(points, n, x, y);
    } else {
        std::reverse(points, end);
        for (Point* same = points; same != end;) {
            Point* next = std::find_if(same, end, [&](const Point& p) { return p.x != same->x; });
            std::reverse(same, next);
            same = next;
        }
        Unzip(points, n, x, y);
    }
}

// The threads a batch started on the pool runs on: its workers, or the caller when it has none.
unsigned StartedThreads(const WorkerPool& pool)
{
    return std::max(1u, pool.Workers());
}

// A sample sort: X values picked evenly from the points divide the X axis into buckets; each
// worker counts and then moves the points of its share into their buckets, keeping their order,
// and then each bucket is sorted on its own. Equal X always share a bucket, so the order among
// them is the order of the file.
class BucketSort {
public:
    BucketSort(double* x, double* y, std::size_t count, WorkerPool& pool)
        : x_(x), y_(y), count_(count), pool_(pool), shares_(StartedThreads(pool)),
          buckets_(std::bit_floor(std::min<std::size_t>(std::bit_ceil(4 * shares_), count / kSmallestBucket + 1)))
    {
    }

    void Sort()
    {
        PickSplitters();
        CountBuckets();
        PlaceShares();
        MoveIntoBuckets();
        SortBuckets();
    }

private:
    static constexpr std::size_t kSmallestBucket = 4096;
    static constexpr std::size_t kSamplesPerBucket = 32;

    std::size_t ShareBegin(std::size_t share) const { return count_ * share / shares_; }
    // How many splitters are not above x; a search without branches, since the buckets of
    // points in random order are as good as random.
    std::size_t BucketOf(double x) const
    {
        std::size_t bucket = 0;
        for (std::size_t step = buckets_ / 2; step > 0; step /= 2)
            bucket += splitters_[bucket + step - 1] <= x ? step : 0;
        return bucket;
    }

    void PickSplitters()
    {
        std::vector<double> samples;
        const std::size_t sampleCount = buckets_ * kSamplesPerBucket;
        for (std::size_t i = 0; i < sampleCount; ++i)
            samples.push_back(x_[count_ * i / sampleCount]);
        std::sort(samples.begin(), samples.end());
        for (std::size_t b = 1; b < buckets_; ++b)
            splitters_.push_back(samples[b * kSamplesPerBucket]);
    }

    void CountBuckets()
    {
        bucketOf_ = std::make_unique_for_overwrite<std::uint16_t[]>(count_);
        counts_.assign(shares_ * buckets_, 0);
        RunOnWorkers(shares_, [this](std::size_t share, unsigned) {
            std::size_t* counts = &counts_[share * buckets_];
            for (std::size_t i = ShareBegin(share); i < ShareBegin(share + 1); ++i) {
                const std::size_t bucket = BucketOf(x_[i]);
                bucketOf_[i] = static_cast<std::uint16_t>(bucket);
                ++counts[bucket];
            }
        });
    }

    // Where each share's points of each bucket go: bucket by bucket, and within a bucket share
    // by share, which keeps the points' order.
    void PlaceShares()
    {
        bucketBegin_.assign(buckets_ + 1, 0);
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
        sorted_ = std::make_unique_for_overwrite<Point[]>(count_);
        RunOnWorkers(shares_, [this](std::size_t share, unsigned) {
            std::size_t* next = &counts_[share * buckets_];
            for (std::size_t i = ShareBegin(share); i < ShareBegin(share + 1); ++i)
                sorted_[next[bucketOf_[i]]++] = {x_[i], y_[i]};
        });
    }

    // Each bucket on its own, back into the arrays; the workers take no memory of their own.
    void SortBuckets()
    {
        digitCounts_ = std::make_unique_for_overwrite<std::size_t[]>(StartedThreads(pool_) * kDigitCounts);
        RunOnWorkers(buckets_, [this](std::size_t bucket, unsigned worker) {
            const std::size_t begin = bucketBegin_[bucket];
            const std::size_t n = bucketBegin_[bucket + 1] - begin;
            if (n > 0)
                SortInto(sorted_.get() + begin, n, x_ + begin, y_ + begin, digitCounts_.get() + worker * kDigitCounts);
        });
    }

    // The reader's pool has a worker on every core already: were the caller to take a share as
    // well, one core would run two of them, so it only waits.
    void RunOnWorkers(std::size_t count, WorkerPool::Task task)
    {
        pool_.Start(count, std::move(task));
        pool_.Wait();
    }

    double* x_;
    double* y_;
    std::size_t count_;
    WorkerPool& pool_;
    std::size_t shares_;
    std::size_t buckets_; // a power of two, so that the search for one halves evenly
    std::vector<double> splitters_;
    std::unique_ptr<std::uint16_t[]> bucketOf_;
    // For each share, the points it has in each bucket; then where the next of them goes.
    std::vector<std::size_t> counts_;
    std::vector<std::size_t> bucketBegin_;
    std::unique_ptr<Point[]> sorted_;
    std::unique_ptr<std::size_t[]> digitCounts_; // kDigitCounts for each worker
};

}

void SortPointsByX(double* x, double* y, std::size_t count, WorkerPool& pool)
{
    if (count > 1)
        BucketSort(x, y, count, pool).Sort();
}
