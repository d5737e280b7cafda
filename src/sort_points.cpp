#include "sort_points.h"

#include "worker_pool.h"

#include <algorithm>
#include <bit>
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

// The bits of x as an unsigned number in the order of the values: -0 as 0, the negative ones
// below all others, each in reverse.
std::uint64_t KeyOf(double x)
{
    const auto bits = std::bit_cast<std::uint64_t>(x == 0 ? 0.0 : x);
    return bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
}

// A least-significant-digit radix sort of a stretch, stable by its nature: a few passes over the
// points, one for each digit in which they differ, where a comparison sort needs many more.
void RadixSort(Point* begin, Point* end)
{
    constexpr int kDigitBits = 11;
    constexpr int kDigits = (64 + kDigitBits - 1) / kDigitBits;
    constexpr std::uint64_t kMask = (std::uint64_t{1} << kDigitBits) - 1;
    const auto n = static_cast<std::size_t>(end - begin);
    std::vector<std::uint32_t> counts(kDigits << kDigitBits);
    for (const Point* p = begin; p != end; ++p) {
        const std::uint64_t key = KeyOf(p->x);
        for (int d = 0; d < kDigits; ++d)
            ++counts[(static_cast<std::size_t>(d) << kDigitBits) + ((key >> (d * kDigitBits)) & kMask)];
    }
    auto buffer = std::make_unique_for_overwrite<Point[]>(n);
    Point* from = begin;
    Point* to = buffer.get();
    for (int d = 0; d < kDigits; ++d) {
        std::uint32_t* count = &counts[static_cast<std::size_t>(d) << kDigitBits];
        const std::uint64_t digit = (KeyOf(begin->x) >> (d * kDigitBits)) & kMask;
        if (count[digit] == n)
            continue; // every point has the same digit here
        std::uint32_t offset = 0;
        for (std::size_t i = 0; i <= kMask; ++i)
            offset += std::exchange(count[i], offset);
        for (const Point* p = from; p != from + n; ++p)
            to[count[(KeyOf(p->x) >> (d * kDigitBits)) & kMask]++] = *p;
        std::swap(from, to);
    }
    if (from != begin)
        std::copy(from, from + n, begin);
}

// Sorts one stretch stably. One in descending order, the common case of a file written
// backwards, is reversed and each stretch of equal X turned back, in two passes.
void SortStretch(Point* begin, Point* end)
{
    constexpr std::ptrdiff_t kShort = 256;
    const auto after = [](const Point& a, const Point& b) { return Before(b, a); };
    if (std::is_sorted(begin, end, Before))
        return;
    if (!std::is_sorted(begin, end, after)) {
        if (end - begin < kShort)
            std::stable_sort(begin, end, Before);
        else
            RadixSort(begin, end);
        return;
    }
    std::reverse(begin, end);
    for (Point* same = begin; same != end;) {
        Point* next = std::find_if(same, end, [&](const Point& p) { return p.x != same->x; });
        std::reverse(same, next);
        same = next;
    }
}

// A sample sort: X values picked evenly from the points divide the X axis into buckets; each
// worker counts and then moves the points of its share into their buckets, keeping their order,
// and then each bucket is sorted on its own. Equal X always share a bucket, so the order among
// them is the order of the file.
class BucketSort {
public:
    BucketSort(double* x, double* y, std::size_t count, WorkerPool& pool)
        : x_(x), y_(y), count_(count), pool_(pool), shares_(pool.Size()),
          buckets_(std::bit_floor(std::min<std::size_t>(std::bit_ceil(4 * pool.Size()), count / kSmallestBucket + 1)))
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
        pool_.Run(shares_, [this](std::size_t share, unsigned) {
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
        pool_.Run(shares_, [this](std::size_t share, unsigned) {
            std::size_t* next = &counts_[share * buckets_];
            for (std::size_t i = ShareBegin(share); i < ShareBegin(share + 1); ++i)
                sorted_[next[bucketOf_[i]]++] = {x_[i], y_[i]};
        });
    }

    void SortBuckets()
    {
        pool_.Run(buckets_, [this](std::size_t bucket, unsigned) {
            Point* const begin = sorted_.get() + bucketBegin_[bucket];
            Point* const end = sorted_.get() + bucketBegin_[bucket + 1];
            SortStretch(begin, end);
            for (std::size_t i = bucketBegin_[bucket]; i < bucketBegin_[bucket + 1]; ++i) {
                x_[i] = sorted_[i].x;
                y_[i] = sorted_[i].y;
            }
        });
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
};

}

void SortPointsByX(double* x, double* y, std::size_t count, WorkerPool& pool)
{
    if (count > 1)
        BucketSort(x, y, count, pool).Sort();
}
