#include "decimation_cache.h"

#include <algorithm>

#include "worker_pool.h"

namespace {

// Below this many points a series is decimated faster than its pieces are handed out.
constexpr std::size_t kPointsWorthAThread = 1 << 16;
// Pieces of a long series' columns per thread, so that a thread whose columns hold fewer points
// takes another piece instead of waiting for the others.
constexpr std::size_t kPiecesPerThread = 4;

}  // namespace

std::vector<const std::vector<PixelSegment>*> DecimationCache::lines(const std::vector<const SeriesPoints*>& series,
                                                                     const Scale& x, const Scale& y, int first,
                                                                     int last, LinePen pen)
{
    keepEntriesOf(series);
    // Points freed and others made at their address have a version of their own, so the
    // address alone never brings back a line of other points.
    std::vector<Entry*> changed;
    for (Entry& entry : entries_)
        if (entry.key != Key{entry.points->version(), x, y, first, last, pen})
            changed.push_back(&entry);
    decimate(changed, x, y, first, last, pen);

    std::vector<const std::vector<PixelSegment>*> lines;
    for (const Entry& entry : entries_)
        lines.push_back(&entry.line);
    return lines;
}

void DecimationCache::keepEntriesOf(const std::vector<const SeriesPoints*>& series)
{
    std::vector<Entry> entries;
    entries.reserve(series.size());
    for (const SeriesPoints* points : series) {
        auto kept = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.points == points; });
        entries.push_back(kept == entries_.end() ? Entry{points, std::nullopt, {}} : std::move(*kept));
    }
    entries_ = std::move(entries);
}

// The cost of a long series is waiting for memory, column after column: the columns of all of
// them are split into pieces for every core, handed out together so that the workers are woken
// once, and wait for memory side by side instead of in turn. A short series is one task of the
// same batch, after the pieces.
void DecimationCache::decimate(const std::vector<Entry*>& changed, const Scale& x, const Scale& y, int first,
                               int last, LinePen pen)
{
    WorkerPool& pool = WorkerPool::Shared();
    std::vector<Entry*> longOnes;
    std::vector<Entry*> shortOnes;
    std::vector<PiecewiseDecimation> decimations;
    std::vector<std::size_t> firstTask{0};
    for (Entry* entry : changed) {
        if (entry->points->size() < kPointsWorthAThread) {
            shortOnes.push_back(entry);
            continue;
        }
        longOnes.push_back(entry);
        decimations.emplace_back(*entry->points, x, y, first, last, kPiecesPerThread * pool.Threads());
        firstTask.push_back(firstTask.back() + decimations.back().pieces());
    }
    const auto keyOf = [&](const Entry& e) { return Key{e.points->version(), x, y, first, last, pen}; };
    const std::size_t pieces = firstTask.back();
    if (pieces + shortOnes.size() > 0)
        pool.Run(pieces + shortOnes.size(), [&](std::size_t task, unsigned) {
            if (task >= pieces) {
                Entry& entry = *shortOnes[task - pieces];
                entry.line = JoinColumns(Decimate(*entry.points, x, y, first, last), pen);
                entry.key = keyOf(entry);
                return;
            }
            const auto after = std::upper_bound(firstTask.begin(), firstTask.end(), task);
            const std::size_t d = std::size_t(after - firstTask.begin()) - 1;
            decimations[d].work(task - firstTask[d]);
        });
    for (std::size_t d = 0; d < decimations.size(); ++d) {
        longOnes[d]->line = JoinColumns(decimations[d].join(), pen);
        longOnes[d]->key = keyOf(*longOnes[d]);
    }
}
