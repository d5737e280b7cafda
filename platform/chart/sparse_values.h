#pragma once

#include <algorithm>
#include <utility>
#include <vector>

// Values kept for a few positions of a long sequence only (a point's label or colour where it is
// not the default), looked up by position.
template <class T>
class SparseValues {
public:
    bool empty() const noexcept { return entries_.empty(); }
    std::size_t bytes() const noexcept { return entries_.capacity() * sizeof(Entry); }

    // Positions are given in ascending order, as points are appended.
    void append(int position, T value) { entries_.emplace_back(position, std::move(value)); }

    const T* find(int position) const
    {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), position,
                                   [](const Entry& e, int p) { return e.first < p; });
        return it != entries_.end() && it->first == position ? &it->second : nullptr;
    }

    // Follows the points to their new positions after they were put in order.
    void move(const std::vector<int>& newPosition)
    {
        for (Entry& e : entries_)
            e.first = newPosition[e.first];
        std::sort(entries_.begin(), entries_.end(),
                  [](const Entry& a, const Entry& b) { return a.first < b.first; });
    }

private:
    using Entry = std::pair<int, T>;
    std::vector<Entry> entries_;
};
