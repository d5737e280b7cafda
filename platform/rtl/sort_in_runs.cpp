#include "sort_in_runs.h"

#include "sysutils.h"
#include "value_array.h"
#include "waited_batch.h"
#include "worker_pool.h"
#include "x_order_key.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Calls waiting when kWaitingInterval has gone by since it was last called, by the sort of a run
// or by the merge.
class Pacer {
public:
    explicit Pacer(const SortWaiting& waiting) : waiting_(waiting) {}

    // What a run's sort calls: waiting, the time of the call noted.
    SortWaiting ForRuns()
    {
        if (!waiting_)
            return {};
        return [this] {
            last_ = Clock::now();
            return waiting_();
        };
    }

    // Throws EAbort when waiting, called because it is due, cancels.
    void Look()
    {
        if (!waiting_ || Clock::now() - last_ < kWaitingInterval)
            return;
        last_ = Clock::now();
        if (!waiting_())
            throw EAbort();
    }

private:
    const SortWaiting& waiting_;
    Clock::time_point last_ = Clock::now();
};

// The merge looks at the clock once in this many points.
constexpr std::size_t kPointsBetweenLooks = 4096;
// Runs that one thread sorts in about a millisecond.
constexpr std::size_t kShortRunPoints = std::size_t{1} << 15;

// The next point of a run being merged, with its key. Positions grow from one run to the next,
// so that on equal keys the lower position is the earlier run's.
struct Cursor {
    std::uint64_t key;
    std::size_t next;
    std::size_t end;
};

bool Before(const Cursor& a, const Cursor& b)
{
    return a.key < b.key || (a.key == b.key && a.next < b.next);
}

// Moves the top of the heap down to its place after it changed.
void SiftDown(std::vector<Cursor>& heap)
{
    const std::size_t size = heap.size();
    std::size_t at = 0;
    for (;;) {
        std::size_t least = at;
        const std::size_t left = 2 * at + 1;
        if (left < size && Before(heap[left], heap[least]))
            least = left;
        if (left + 1 < size && Before(heap[left + 1], heap[least]))
            least = left + 1;
        if (least == at)
            return;
        std::swap(heap[at], heap[least]);
        at = least;
    }
}

// The cursor that comes next after the top of the heap, the lesser of its two children; none
// when the top is alone.
const Cursor* Second(const std::vector<Cursor>& heap)
{
    if (heap.size() < 2)
        return nullptr;
    return heap.size() > 2 && Before(heap[2], heap[1]) ? &heap[2] : &heap[1];
}

// The points of the sorted runs of run points each (the last perhaps shorter) in [begin, end),
// merged from x, y into toX, toY at the same positions.
void MergeGroup(const double* x, const double* y, double* toX, double* toY, std::size_t begin, std::size_t end,
                std::size_t run, Pacer& pacer)
{
    std::vector<Cursor> heap;
    for (std::size_t start = begin; start < end; start += std::min(run, end - start))
        heap.push_back({XOrderKey(x[start]), start, start + std::min(run, end - start)});
    std::make_heap(heap.begin(), heap.end(), [](const Cursor& a, const Cursor& b) { return Before(b, a); });
    for (std::size_t out = begin; out < end;) {
        Cursor& top = heap.front();
        // The top's points that come before the second's next go out without a change to the
        // heap: runs of a file in descending order, say, go out one after another whole.
        const Cursor* second = Second(heap);
        do {
            toX[out] = x[top.next];
            toY[out] = y[top.next];
            if (++out % kPointsBetweenLooks == 0)
                pacer.Look();
            if (++top.next == top.end)
                break;
            top.key = XOrderKey(x[top.next]);
        } while (second == nullptr || Before(top, *second));
        if (top.next == top.end) {
            top = heap.back();
            heap.pop_back();
        }
        SiftDown(heap);
    }
}

// Merges each fanIn runs of run points from x, y into toX, toY.
void MergeLevel(const double* x, const double* y, double* toX, double* toY, std::size_t count, std::size_t run,
                std::size_t fanIn, Pacer& pacer)
{
    const std::size_t group = run > count / fanIn ? count : run * fanIn;
    for (std::size_t begin = 0; begin < count; begin += std::min(group, count - begin))
        MergeGroup(x, y, toX, toY, begin, begin + std::min(group, count - begin), run, pacer);
}

}  // namespace

SortedInto SortPointsByXInRuns(double* x, double* y, double* spareX, double* spareY, std::size_t count,
                               SortRuns runs, WorkerPool& pool, const SortWaiting& waiting)
{
    assert(runs.points >= 1 && runs.fanIn >= 2 && "a sort in runs takes runs of a point or more, merged two or more at a time");
    Pacer pacer(waiting);
    // Short runs sort sooner on this thread alone than handed to the workers, well within the
    // time between two looks at waiting.
    WorkerPool alone(0);
    const bool shortRuns = runs.points <= kShortRunPoints;
    WorkerPool& sorting = shortRuns ? alone : pool;
    const SortWaiting forRuns = shortRuns ? SortWaiting() : pacer.ForRuns();
    for (std::size_t begin = 0; begin < count; begin += std::min(runs.points, count - begin)) {
        SortPointsByX(x + begin, y + begin, std::min(runs.points, count - begin), sorting, forRuns);
        // A run's scratch room goes back in the background: the next one's would take it again
        // on top of it.
        ValueArray::AwaitReleases();
        pacer.Look();
    }
    SortedInto into = SortedInto::Points;
    for (std::size_t run = runs.points; run < count; run = run > count / runs.fanIn ? count : run * runs.fanIn) {
        MergeLevel(x, y, spareX, spareY, count, run, runs.fanIn, pacer);
        std::swap(x, spareX);
        std::swap(y, spareY);
        into = into == SortedInto::Points ? SortedInto::Spare : SortedInto::Points;
    }
    return into;
}
