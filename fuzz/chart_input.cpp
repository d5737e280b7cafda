#include "chart_input.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Reads numbers from the front of the input; past its end they read as zero.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool atEnd() const { return offset_ >= size_; }

    template <class T>
    T take()
    {
        unsigned char raw[sizeof(T)] = {};
        const std::size_t count = offset_ < size_ ? std::min(sizeof(T), size_ - offset_) : 0;
        if (count > 0)
            std::memcpy(raw, data_ + offset_, count);
        offset_ += sizeof(T);
        return std::bit_cast<T>(raw);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

constexpr int kWidestChart = 4000;
constexpr int kHighestChart = 3000;
// Charts of more pixels are made lower: each is drawn twice per action, and a large area adds
// little that a wide or a high one does not.
constexpr int kLargestArea = 800 * 600;
constexpr int kMostSeries = 3;
constexpr int kActions = 7;
// Each action draws the chart twice more; a few are enough to reach any view.
constexpr std::size_t kMostSteps = 8;
// How many doubles each action takes, in the order of ChartInput::Action.
constexpr int kActionValues[kActions] = {4, 2, 3, 0, 0, 0, 0};

// The double steps units in the last place above value (below it for negative steps).
double StepUlps(double value, int steps)
{
    const double toward = steps < 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    for (int i = 0; i < std::abs(steps); ++i)
        value = std::nextafter(value, toward);
    return value;
}

}  // namespace

ChartInput DecodeChartInput(const std::uint8_t* data, std::size_t size)
{
    Bytes bytes(data, size);
    ChartInput input;
    input.width = 1 + bytes.take<std::uint16_t>() % kWidestChart;
    input.height = 1 + bytes.take<std::uint16_t>() % kHighestChart;
    input.height = std::max(1, std::min(input.height, kLargestArea / input.width));
    input.series.resize(1 + bytes.take<std::uint8_t>() % kMostSeries);
    for (auto& points : input.series) {
        const int form = bytes.take<std::uint8_t>();
        const bool close = (form & 0x80) != 0;
        double x = 0;
        double y = 0;
        for (int i = 0; i < (form & 0x7F); ++i) {
            if (close && i > 0) {
                x = StepUlps(x, bytes.take<std::int8_t>());
                y = StepUlps(y, bytes.take<std::int8_t>());
            } else {
                x = bytes.take<double>();
                y = bytes.take<double>();
            }
            if (std::isfinite(x) && std::isfinite(y))
                points.emplace_back(x, y);
        }
    }
    while (!bytes.atEnd() && input.steps.size() < kMostSteps) {
        const int choice = bytes.take<std::uint8_t>();
        const int seriesCount = static_cast<int>(input.series.size());
        ChartInput::Step step{static_cast<ChartInput::Action>(choice % kActions), choice / kActions % seriesCount, {}};
        for (int i = 0; i < kActionValues[static_cast<int>(step.action)]; ++i)
            step.values[i] = bytes.take<double>();
        input.steps.push_back(step);
    }
    return input;
}
