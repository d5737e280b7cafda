#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "block_extremes.h"
#include "chart_ranges.h"
#include "graphics.h"
#include "value_array.h"
#include "x_order_key.h"

// The points of one line series: X ascending, points with equal X in the order they arrived.
// Points that arrive in order are appended; the others are put in place together, by one stable
// sort and merge, when arrange() is next called, which gives exactly the order of inserting each
// point after every equal X already there. Reads are valid only after arrange().
class SeriesPoints {
public:
    // Points per block at each level of the Y extremes index, the smallest first. Each level's
    // blocks are whole blocks of the one below; the largest keep the extremes of a pixel column
    // of ten million points to a few dozen entries (at most 15 a level on either side, a few of
    // the largest in between), so that a repaint of points mapped from a disk reads the index
    // and the pages at the columns' edges, not the points in between.
    static constexpr std::size_t kLevels = 5;
    static constexpr std::size_t kBlockSizes[kLevels] = {kExtremesBlockPoints, 256, 4096, 65536, 1048576};
    static constexpr std::size_t kBlockSize = kBlockSizes[0];
    // What the extremes index keeps for each point, in bytes: the lowest and highest Y of a
    // block at each level, shared by its points (a partial block at the end of a level aside).
    // A load that checks whether points fit in the memory left counts it with them.
    static constexpr double kIndexBytesPerPoint = [] {
        double bytes = 0;
        for (const std::size_t blockSize : kBlockSizes)
            bytes += static_cast<double>(sizeof(Extremes)) / static_cast<double>(blockSize);
        return bytes;
    }();

    // Appends a point. Inline, since a load through AddXY calls it once for every point.
    void add(double x, double y)
    {
        if (!unsorted_ && !x_.empty() && XBefore(x, x_.back()))
            markUnsorted();
        if (x_.empty())
            yRange_ = {y, y};
        x_.push_back(x);
        y_.push_back(y);
        yRange_.Minimum = y < yRange_.Minimum ? y : yRange_.Minimum;
        yRange_.Maximum = y > yRange_.Maximum ? y : yRange_.Maximum;
    }

    // Takes over a whole set of points, X and Y at the same positions, when the series has none
    // yet; appends them one by one otherwise. yRange spans their Y values; ascending says that
    // no X falls below the one before it, else they are sorted at the next arrange(). smallest,
    // when it holds a block for each kBlockSize points (the last perhaps partial), is the
    // smallest level of the index of points that are ascending, which arrange() then does not
    // read them again for; it is what arrange() would take from them.
    void addAll(ValueArray x, ValueArray y, TAxisRange yRange, bool ascending, BlockExtremes smallest = {});

    std::size_t size() const noexcept { return x_.size(); }
    bool empty() const noexcept { return x_.empty(); }
    // False once a point came out of order, until arrange().
    bool inOrder() const noexcept { return !unsorted_; }
    bool arranged() const noexcept { return !unsorted_ && blocksFrom_ == x_.size(); }
    void arrange();
    // Whether arrange() runs on the calling thread alone, handing nothing to the chart's shared
    // threads: points in order, few enough to index in one piece, or given the smallest level
    // of their index, from which the levels above are built on one thread. Such points may be
    // arranged on those threads, side by side with others.
    bool arrangesOnOneThread() const noexcept;
    // Gives back the growth slack of the arrays.
    void trim();
    // Tells the system how the points are read from now on (see ValueArray::expectReads): in
    // order by a pass over them, or here and there by the searches of drawing and the readout,
    // which arrange() leaves them to; a pass asks for reads in order first and gives the
    // searches theirs back after it. Points whose index could not be had are read in order
    // whatever is asked: their extremes are scanned.
    void expectReads(ValueArray::Reads reads) const noexcept;

    // A number that changes whenever the points do, and that no other series has had: the key
    // of anything computed from them. Valid after arrange().
    std::uint64_t version() const noexcept { return version_; }

    const double* x() const noexcept { return x_.data(); }
    const double* y() const noexcept { return y_.data(); }
    // The lowest and highest Y of the points [begin, end), from the per-block extremes: short
    // runs of points and of small blocks at the ends, the largest blocks that fit in between.
    std::optional<TAxisRange> yExtremes(std::size_t begin, std::size_t end) const;
    // What yExtremes(begin, end) reads of points whose index is made: the Y values it scans and
    // the index entries it takes, at every level together.
    struct ExtremesReads {
        std::size_t points = 0;
        std::size_t entries = 0;
    };
    static ExtremesReads ReadsOfExtremes(std::size_t begin, std::size_t end);
    // Starts loading, without waiting for it, what a search for the X at position and the Y
    // extremes of ranges that begin or end there will read: its X, the Y values of its smallest
    // block and, at each level but the largest, the entries that make up its block on the level
    // above. A caller that knows where it will look a few columns on overlaps those cache misses
    // with its work on this one.
    void prefetchAround(std::size_t position) const;
    // The extremes of the blocks of a level of the index, kBlockSizes[level] points each (the
    // last perhaps partial); valid after arrange(), empty when the index could not be had.
    const BlockExtremes& blocks(std::size_t level) const noexcept { return levels_[level]; }
    // The lowest and highest Y of all points; none for an empty series.
    std::optional<TAxisRange> yRange() const
    {
        return empty() ? std::nullopt : std::optional<TAxisRange>(yRange_);
    }
    std::size_t bytes() const noexcept;

private:
    void markUnsorted() noexcept;
    void putInOrder();
    std::size_t mergeTail();
    void updateBlocks();
    void indexSmallest(std::size_t from);
    void indexAbove(std::size_t from);
    void scan(std::size_t begin, std::size_t end, double& low, double& high) const
    {
        WidenByValues(y_.data() + begin, end - begin, low, high);
    }
    static void widen(const BlockExtremes& extremes, std::size_t begin, std::size_t end, double& low,
                      double& high);

    ValueArray x_;
    ValueArray y_;
    // Where the points stopped arriving in order; meaningful while unsorted_.
    std::size_t unsortedFrom_ = 0;
    bool unsorted_ = false;
    // Lowest and highest Y of each block of each level; valid for the points before blocksFrom_
    // (the last block of a level may be partial); the smallest level, when it was handed over
    // with the points, for those before smallestFrom_ too, the levels above not yet.
    BlockExtremes levels_[kLevels];
    std::size_t blocksFrom_ = 0;
    std::size_t smallestFrom_ = 0;
    std::uint64_t version_ = 0;
    TAxisRange yRange_;
};

