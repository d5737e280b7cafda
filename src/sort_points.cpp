#include "sort_points.h"

#include "worker_pool.h"

#include <algorithm>
#include <memory>

namespace {

struct Point {
    double x;
    double y;
};

bool Before(const Point& a, const Point& b)
{
    return a.x < b.x;
}

// Sorts one run stably. A run in descending order, the common case of a file written backwards,
// is reversed and each stretch of equal X turned back, in two passes.
void SortRun(Point* begin, Point* end)
{
    const auto after = [](const Point& a, const Point& b) { return Before(b, a); };
    if (std::is_sorted(begin, end, Before))
        return;
    if (!std::is_sorted(begin, end, after)) {
        std::stable_sort(begin, end, Before);
        return;
    }
    std::reverse(begin, end);
    for (Point* same = begin; same != end;) {
        Point* next = std::find_if(same, end, [&](const Point& p) { return p.x != same->x; });
        std::reverse(same, next);
        same = next;
    }
}

// How many of the first k points of the merge of l (n points) and r (m points) come from l,
// ties going to l.
std::size_t CoRank(const Point* l, std::size_t n, const Point* r, std::size_t m, std::size_t k)
{
    std::size_t low = k > m ? k - m : 0;
    std::size_t high = std::min(k, n);
    while (low < high) {
        const std::size_t i = low + (high - low) / 2;
        // l[i] is among the first k unless r's last candidate goes strictly before it.
        if (Before(r[k - i - 1], l[i]))
            high = i;
        else
            low = i + 1;
    }
    return low;
}

// One round of merging pairs of neighbouring runs of the given width, each merge cut into
// pieces of its output so that every worker has a share.
template <class Write>
void MergeRound(const Point* from, std::size_t count, std::size_t width, WorkerPool& pool, Write write)
{
    const std::size_t pairs = (count + 2 * width - 1) / (2 * width);
    const std::size_t pieces = std::max<std::size_t>(1, 2 * pool.Size() / pairs);
    pool.Run(pairs * pieces, [&](std::size_t task, unsigned) {
        const std::size_t pair = task / pieces;
        const std::size_t piece = task % pieces;
        const std::size_t begin = pair * 2 * width;
        const std::size_t middle = std::min(count, begin + width);
        const std::size_t end = std::min(count, begin + 2 * width);
        const Point* l = from + begin;
        const Point* r = from + middle;
        const std::size_t n = middle - begin;
        const std::size_t m = end - middle;
        const std::size_t firstOut = (n + m) * piece / pieces;
        const std::size_t lastOut = (n + m) * (piece + 1) / pieces;
        std::size_t i = CoRank(l, n, r, m, firstOut);
        std::size_t j = firstOut - i;
        const std::size_t iEnd = CoRank(l, n, r, m, lastOut);
        const std::size_t jEnd = lastOut - iEnd;
        std::size_t out = begin + firstOut;
        while (i < iEnd && j < jEnd)
            write(out++, Before(r[j], l[i]) ? r[j++] : l[i++]);
        while (i < iEnd)
            write(out++, l[i++]);
        while (j < jEnd)
            write(out++, r[j++]);
    });
}

}

void SortPointsByX(double* x, double* y, std::size_t count, WorkerPool& pool)
{
    constexpr std::size_t kSmallestRun = 4096;
    std::size_t runs = 1;
    while (runs < pool.Size() && count / (2 * runs) >= kSmallestRun)
        runs *= 2;
    // Left unset: the workers write every point first, each its own share of the pages.
    auto points = std::make_unique_for_overwrite<Point[]>(count);
    auto merged = std::make_unique_for_overwrite<Point[]>(runs > 1 ? count : 0);

    const std::size_t width = (count + runs - 1) / runs;
    pool.Run(runs, [&](std::size_t run, unsigned) {
        const std::size_t begin = std::min(count, run * width);
        const std::size_t end = std::min(count, begin + width);
        for (std::size_t i = begin; i < end; ++i)
            points[i] = {x[i], y[i]};
        SortRun(points.get() + begin, points.get() + end);
        if (runs == 1)
            for (std::size_t i = begin; i < end; ++i) {
                x[i] = points[i].x;
                y[i] = points[i].y;
            }
    });
    Point* from = points.get();
    Point* to = merged.get();
    for (std::size_t w = width; w < count; w *= 2) {
        if (2 * w >= count) {
            MergeRound(from, count, w, pool, [x, y](std::size_t i, const Point& p) {
                x[i] = p.x;
                y[i] = p.y;
            });
            break;
        }
        MergeRound(from, count, w, pool, [to](std::size_t i, const Point& p) { to[i] = p; });
        std::swap(from, to);
    }
}
