#include "nearest_point.h"

#include <algorithm>
#include <cmath>
#include <queue>

namespace {

// Runs this short are measured point by point rather than split further.
constexpr std::size_t kLeastRun = 64;

// A run of one series' points [begin, end) and the least squared distance any of them can have.
struct Run {
    double bound;
    std::size_t series;
    std::size_t begin;
    std::size_t end;
    friend bool operator>(const Run& a, const Run& b) { return a.bound > b.bound; }
};

// The first position in [first, last) whose X pixel passes a limit; NaN, sorted last, passes
// every limit.
template <class Passes>
std::size_t FirstPassing(const double* values, std::size_t first, std::size_t last, const Scale& x,
                         const Passes& passes)
{
    while (first < last) {
        const std::size_t middle = first + (last - first) / 2;
        if (passes(x.toPixel(values[middle])))
            last = middle;
        else
            first = middle + 1;
    }
    return first;
}

double Outside(double value, double low, double high)
{
    return value < low ? low - value : value > high ? value - high : 0;
}

class Search {
public:
    Search(const std::vector<const SeriesPoints*>& series, const Scale& x, const Scale& y, const PointQuery& query)
        : series_(series), x_(x), y_(y), query_(query), limit_(query.radius * query.radius)
    {
    }

    std::optional<NearestPoint> run()
    {
        const double low = std::max(query_.x - query_.radius, query_.left);
        const double high = std::min(query_.x + query_.radius, query_.right);
        if (!(low <= high) || !(query_.radius >= 0))
            return std::nullopt;
        for (std::size_t s = 0; s < series_.size(); ++s) {
            const double* xs = series_[s]->x();
            const std::size_t n = series_[s]->size();
            const std::size_t begin = FirstPassing(xs, 0, n, x_, [&](double p) { return !(p < low); });
            const std::size_t end = FirstPassing(xs, begin, n, x_, [&](double p) { return !(p <= high); });
            consider(s, begin, end);
        }
        while (!runs_.empty()) {
            const Run next = runs_.top();
            runs_.pop();
            if (next.bound > threshold())
                break;
            if (cannotWin(next))
                continue;
            if (next.end - next.begin <= kLeastRun) {
                measure(next);
                continue;
            }
            const std::size_t middle = next.begin + (next.end - next.begin) / 2 / SeriesPoints::kBlockSize *
                                                        SeriesPoints::kBlockSize;
            consider(next.series, next.begin, middle);
            consider(next.series, middle, next.end);
        }
        return best_;
    }

private:
    double threshold() const { return best_ ? best_->distanceSquared : limit_; }

    // Whether every point of the run loses to the best so far: farther, or as near and later.
    bool cannotWin(const Run& r) const
    {
        if (!best_)
            return r.bound > limit_;
        if (r.bound != best_->distanceSquared)
            return r.bound > best_->distanceSquared;
        return r.series > best_->series || (r.series == best_->series && r.begin > best_->index);
    }

    // Queues the run unless its bounding box, from its first and last X and its Y extremes, lies
    // off the shown part or too far away.
    void consider(std::size_t s, std::size_t begin, std::size_t end)
    {
        if (begin >= end)
            return;
        const SeriesPoints& points = *series_[s];
        const double left = x_.toPixel(points.x()[begin]);
        const double right = x_.toPixel(points.x()[end - 1]);
        const std::optional<TAxisRange> values = points.yExtremes(begin, end);
        const double a = y_.toPixel(values->Minimum);
        const double b = y_.toPixel(values->Maximum);
        double bound = 0;
        // Extremes that are not numbers say nothing about where the points lie.
        if (a == a && b == b && left == left && right == right) {
            const double top = std::max(std::min(a, b), query_.top);
            const double bottom = std::min(std::max(a, b), query_.bottom);
            if (top > bottom)
                return;
            const double dx = Outside(query_.x, left, right);
            const double dy = Outside(query_.y, top, bottom);
            bound = dx * dx + dy * dy;
        }
        const Run r{bound, s, begin, end};
        if (!cannotWin(r))
            runs_.push(r);
    }

    void measure(const Run& r)
    {
        const SeriesPoints& points = *series_[r.series];
        for (std::size_t i = r.begin; i < r.end; ++i) {
            const double px = x_.toPixel(points.x()[i]);
            const double py = y_.toPixel(points.y()[i]);
            if (!(py >= query_.top && py <= query_.bottom && px >= query_.left && px <= query_.right))
                continue;
            const double dx = px - query_.x;
            const double dy = py - query_.y;
            const double d = dx * dx + dy * dy;
            if (d > threshold())
                continue;
            // Runs are measured nearest first, not in order: an equally near point may come later
            // from an earlier place.
            if (best_ && d == best_->distanceSquared &&
                (r.series > best_->series || (r.series == best_->series && i > best_->index)))
                continue;
            best_ = NearestPoint{r.series, i, d};
        }
    }

    const std::vector<const SeriesPoints*>& series_;
    const Scale& x_;
    const Scale& y_;
    const PointQuery& query_;
    double limit_;
    std::optional<NearestPoint> best_;
    std::priority_queue<Run, std::vector<Run>, std::greater<Run>> runs_;
};

}  // namespace

std::optional<NearestPoint> FindNearestPoint(const std::vector<const SeriesPoints*>& series, const Scale& x,
                                             const Scale& y, const PointQuery& query)
{
    return Search(series, x, y, query).run();
}
