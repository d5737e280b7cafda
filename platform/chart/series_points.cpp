#include "series_points.h"

#include <algorithm>
#include <cstdint>

#include "sort_by_x.h"

namespace {

struct Point {
    double x;
    double y;
};

// A point that remembers where it was, for series whose labels or colours must follow it.
struct TrackedPoint {
    double x;
    double y;
    std::uint32_t from;
};

// Sorts by X, equal X keeping their order. A tail that arrived in descending order (the common
// case after ascending) is reversed, then each run of equal X turned back; a short one is left
// to a comparison sort.
template <class Record>
void SortStable(std::vector<Record>& records)
{
    const auto after = [](const Record& a, const Record& b) { return XBefore(b.x, a.x); };
    if (std::is_sorted(records.begin(), records.end(), after)) {
        std::reverse(records.begin(), records.end());
        for (auto run = records.begin(); run != records.end();) {
            auto next = std::find_if(run, records.end(), [&](const Record& r) { return r.x != run->x; });
            std::reverse(run, next);
            run = next;
        }
        return;
    }
    if (records.size() < 1024)
        std::stable_sort(records.begin(), records.end(),
                         [](const Record& a, const Record& b) { return XBefore(a.x, b.x); });
    else
        SortByX(records);
}

}  // namespace

void SeriesPoints::markUnsorted() noexcept
{
    unsorted_ = true;
    unsortedFrom_ = x_.size();
}

void SeriesPoints::keepLabelAndColor(std::size_t position, std::string_view label, TColor color)
{
    if (!label.empty())
        labels_.append(static_cast<int>(position), std::string(label));
    if (color != clTeeColor)
        colors_.append(static_cast<int>(position), color);
}

void SeriesPoints::arrange()
{
    if (unsorted_)
        putInOrder();
    updateBlocks();
}

void SeriesPoints::trim()
{
    x_.trim();
    y_.trim();
}

void SeriesPoints::putInOrder()
{
    std::size_t firstMoved;
    if (labels_.empty() && colors_.empty()) {
        firstMoved = mergeTail<Point>(nullptr);
    } else {
        std::vector<int> newPosition(x_.size());
        firstMoved = mergeTail<TrackedPoint>(&newPosition);
        labels_.move(newPosition);
        colors_.move(newPosition);
    }
    unsorted_ = false;
    blocksFrom_ = std::min(blocksFrom_, firstMoved / kBlockSize * kBlockSize);
}

// Sorts the points that came out of order and merges them, from the back, into the points
// before them; a point already in place goes first among equal X, having arrived earlier.
// Returns the first position whose point changed.
template <class Record>
std::size_t SeriesPoints::mergeTail(std::vector<int>* newPosition)
{
    const std::size_t n = x_.size();
    std::vector<Record> tail;
    tail.reserve(n - unsortedFrom_);
    for (std::size_t i = unsortedFrom_; i < n; ++i) {
        if constexpr (std::is_same_v<Record, TrackedPoint>)
            tail.push_back({x_[i], y_[i], static_cast<std::uint32_t>(i)});
        else
            tail.push_back({x_[i], y_[i]});
    }
    SortStable(tail);

    std::size_t kept = unsortedFrom_;
    std::size_t k = n;
    for (std::size_t j = tail.size(); j > 0;) {
        --k;
        if (kept > 0 && XBefore(tail[j - 1].x, x_[kept - 1])) {
            --kept;
            x_[k] = x_[kept];
            y_[k] = y_[kept];
            if (newPosition)
                (*newPosition)[kept] = static_cast<int>(k);
        } else {
            --j;
            x_[k] = tail[j].x;
            y_[k] = tail[j].y;
            if constexpr (std::is_same_v<Record, TrackedPoint>)
                (*newPosition)[tail[j].from] = static_cast<int>(k);
        }
    }
    if (newPosition)
        for (std::size_t i = 0; i < kept; ++i)
            (*newPosition)[i] = static_cast<int>(i);
    return kept;
}

void SeriesPoints::updateBlocks()
{
    const std::size_t n = x_.size();
    if (blocksFrom_ == n)
        return;
    const std::size_t first = blocksFrom_ / kBlockSize;
    const std::size_t blocks = (n + kBlockSize - 1) / kBlockSize;
    blockLow_.resize(blocks);
    blockHigh_.resize(blocks);
    blockStart_.resize(blocks);
    for (std::size_t b = first; b < blocks; ++b) {
        double low = y_[b * kBlockSize];
        double high = low;
        scan(b * kBlockSize + 1, std::min(n, (b + 1) * kBlockSize), low, high);
        blockStart_[b] = x_[b * kBlockSize];
        blockLow_[b] = low;
        blockHigh_[b] = high;
    }
    blocksFrom_ = n;
}

void SeriesPoints::scan(std::size_t begin, std::size_t end, double& low, double& high) const
{
    for (std::size_t i = begin; i < end; ++i) {
        const double v = y_[i];
        low = v < low ? v : low;
        high = v > high ? v : high;
    }
}

std::optional<TAxisRange> SeriesPoints::yExtremes(std::size_t begin, std::size_t end) const
{
    if (begin >= end)
        return std::nullopt;
    double low = y_[begin];
    double high = low;
    std::size_t i = begin + 1;
    const std::size_t headEnd = std::min(end, (i + kBlockSize - 1) / kBlockSize * kBlockSize);
    scan(i, headEnd, low, high);
    for (i = headEnd; i + kBlockSize <= end; i += kBlockSize) {
        const std::size_t b = i / kBlockSize;
        low = blockLow_[b] < low ? blockLow_[b] : low;
        high = blockHigh_[b] > high ? blockHigh_[b] : high;
    }
    scan(i, end, low, high);
    return TAxisRange{low, high};
}

std::string_view SeriesPoints::label(std::size_t index) const
{
    const std::string* text = labels_.find(static_cast<int>(index));
    return text ? std::string_view(*text) : std::string_view();
}

TColor SeriesPoints::color(std::size_t index) const
{
    const TColor* value = colors_.find(static_cast<int>(index));
    return value ? *value : clTeeColor;
}

std::size_t SeriesPoints::bytes() const noexcept
{
    return x_.capacityBytes() + y_.capacityBytes() + labels_.bytes() + colors_.bytes() +
           (blockLow_.capacity() + blockHigh_.capacity() + blockStart_.capacity()) * sizeof(double);
}
