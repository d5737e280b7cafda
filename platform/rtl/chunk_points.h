#pragma once

#include "block_extremes.h"
#include "point.h"
#include "text_chunks.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>

// Where the points of one chunk go, and what parsing it gave.
struct ChunkPoints {
    double* x = nullptr;     // the chunk's first point's place in the file's arrays
    double* y = nullptr;
    std::size_t counted = 0; // lines counted for the chunk: the room it has
    // The points the arrays take from x on, when fewer than counted: a file read in one pass has
    // room for the points its size allows, and a chunk is placed after the lines before it, more
    // of which than that fit only when one of them failed to convert and the chunk counts for
    // nothing. Parsing then stops short there rather than write past the arrays.
    std::size_t writable = SIZE_MAX;
    std::size_t count = 0;   // points written
    // Every point's X was at least the one before it within the chunk.
    bool ascending = true;
    double yMinimum = 0;
    double yMaximum = 0;
    // The first line that failed to convert, after the count points before it.
    std::exception_ptr failure;
    // The chunk held exactly the lines counted and all of them converted; false too when the
    // file changed under the reader, so that the points stop where they still agree.
    bool complete = false;
    // What the points depend on: the bytes read up to reach, and where the chunk found the text
    // to end by itself (a NUL, or the file shorter than thought), UINT64_MAX when it found none.
    // A writer may cut the file between the counting and the parsing or between two chunks; the
    // points hold for the text that ends at E only when the chunk found that same end, or read
    // nothing at or past E.
    std::uint64_t reach = 0;
    std::uint64_t textEnd = UINT64_MAX;
    // The chunk's parser was run on it, or its bytes failed to read.
    bool parsed = false;
    // When the file's blocks of extremes are taken (PointArrays::Blocks): the Y values of the
    // points in the blocks that the chunk holds only part of, the block it starts inside (all
    // its points when it lies inside one) and the block it ends inside, for GatherPoints to put
    // together with the parts the chunks beside it hold. The blocks whole inside the chunk are
    // taken as it is parsed.
    std::size_t headCount = 0;
    std::size_t tailCount = 0;
    std::array<double, kExtremesBlockPoints - 1> headY{};
    std::array<double, kExtremesBlockPoints - 1> tailY{};
};

// Converts the lines of a chunk, whose bytes are read already, into its points: what a file's
// line rule gives the chunked parse (see ParsePoints).
using ChunkParser = std::function<void(ChunkLines& lines, ChunkPoints& points)>;

// Converts the chunk's lines from the first on into its points with convertLine, which takes the
// line in hand and returns its point or throws the line's failure; stops at the first failure.
// Defined here so that the line rule inlines into the loop.
template <class ConvertLine>
void ParsePoints(ChunkLines& lines, ChunkPoints& points, ConvertLine&& convertLine)
{
    // What the loop keeps up to date is its own until the chunk is done: the chunks' results lie
    // side by side, and the threads parsing neighbouring chunks would otherwise write into one
    // another's cache lines at every line.
    double* const xs = points.x;
    double* const ys = points.y;
    const std::size_t counted = points.counted;
    const std::size_t writable = points.writable;
    std::size_t count = 0;
    bool ascending = true;
    double yMinimum = 0;
    double yMaximum = 0;
    double lastX = 0;
    std::exception_ptr failure;
    bool more = lines.Next();
    while (more && count < counted) {
        Point point{};
        try {
            point = convertLine(lines);
        } catch (...) {
            failure = std::current_exception();
            break;
        }
        if (count == writable)
            break;
        xs[count] = point.x;
        ys[count] = point.y;
        if (count == 0) {
            yMinimum = yMaximum = point.y;
        } else {
            ascending = ascending && !(point.x < lastX);
            yMinimum = std::min(yMinimum, point.y);
            yMaximum = std::max(yMaximum, point.y);
        }
        lastX = point.x;
        ++count;
        more = lines.Next();
    }
    points.count = count;
    points.ascending = ascending;
    points.yMinimum = yMinimum;
    points.yMaximum = yMaximum;
    points.complete = !failure && count == counted && !more;
    points.failure = std::move(failure);
    points.reach = lines.Reach();
    points.textEnd = lines.FoundEnd();
}
