#include "decimation_cache.h"

#include <algorithm>

const std::vector<PixelPoint>& DecimationCache::line(const SeriesPoints& points, const Scale& x, const Scale& y,
                                                     int first, int last)
{
    auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.points == &points; });
    if (entry == entries_.end())
        entry = entries_.insert(entries_.end(), Entry{&points, std::nullopt, false, {}});
    // Points freed and others made at their address have a version of their own, so the
    // address alone never brings back a line of other points.
    const Key key{points.version(), x, y, first, last};
    if (entry->key != key) {
        entry->line = Decimate(points, x, y, first, last);
        entry->key = key;
    }
    entry->used = true;
    return entry->line;
}

void DecimationCache::keepOnlyUsed()
{
    std::erase_if(entries_, [](const Entry& e) { return !e.used; });
    for (Entry& entry : entries_)
        entry.used = false;
}
