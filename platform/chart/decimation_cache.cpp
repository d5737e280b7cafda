#include "decimation_cache.h"

#include <algorithm>
#include <future>
#include <system_error>

namespace {

// Below this many points a series is decimated faster than a thread starts.
constexpr std::size_t kPointsWorthAThread = 1 << 16;

}  // namespace

std::vector<const std::vector<PixelSegment>*> DecimationCache::lines(const std::vector<const SeriesPoints*>& series,
                                                                     const Scale& x, const Scale& y, int first,
                                                                     int last)
{
    std::vector<Entry> entries;
    entries.reserve(series.size());
    for (const SeriesPoints* points : series) {
        auto kept = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.points == points; });
        entries.push_back(kept == entries_.end() ? Entry{points, std::nullopt, {}} : std::move(*kept));
    }
    entries_ = std::move(entries);

    // Points freed and others made at their address have a version of their own, so the
    // address alone never brings back a line of other points.
    const auto keyOf = [&](const Entry& e) { return Key{e.points->version(), x, y, first, last}; };
    const auto decimate = [&](Entry& e) {
        e.line = JoinColumns(Decimate(*e.points, x, y, first, last));
        e.key = keyOf(e);
    };
    // The cost of a long series is waiting for memory, column after column: several series
    // wait side by side instead of in turn.
    std::vector<std::future<void>> others;
    Entry* here = nullptr;
    for (Entry& entry : entries_) {
        if (entry.key == keyOf(entry))
            continue;
        if (entry.points->size() < kPointsWorthAThread)
            decimate(entry);
        else if (!here)
            here = &entry;
        else
            try {
                others.push_back(std::async(std::launch::async, decimate, std::ref(entry)));
            } catch (const std::system_error&) {
                decimate(entry);  // no thread to be had
            }
    }
    if (here)
        decimate(*here);
    for (std::future<void>& other : others)
        other.get();

    std::vector<const std::vector<PixelSegment>*> lines;
    for (const Entry& entry : entries_)
        lines.push_back(&entry.line);
    return lines;
}
