#pragma once

#include "chunk_points.h"
#include "point_arrays.h"
#include "running_offsets.h"
#include "worker_pool.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

struct ChunkBuffer;
class ReadOnlyFile;

// One text file parsed into points on a pool of workers, in chunks of its bytes cut at line
// breaks (text_chunks.h), all chunks at once while the caller's thread waits, each chunk's
// lines converted by the parser the file's line rule gives. It is read in one pass or in two:
// in one, each chunk is read once, its lines counted and then parsed into its place, which the
// chunks before it give (RunningOffsets); in two, first the lines of each chunk are counted
// (for a memory check and the room of the arrays), then every chunk is parsed into its place.
// A file that a writer cuts or grows while it is read gives what reading it once would give up
// to the first end that any of its reads found: Settle parses again, on the caller's thread,
// the chunks that read past that end.
class ChunkedParse {
public:
    // Called on the caller's thread about every kWaitingInterval (waited_batch.h) while it waits
    // for the workers, with the bytes of the file dealt with so far and in all; returning false
    // cancels the parse.
    using Waiting = std::function<bool(std::uint64_t done, std::uint64_t total)>;

    // buffers holds a scratch buffer for each thread of the pool.
    ChunkedParse(const ReadOnlyFile& file, std::size_t chunkSize, WorkerPool& pool, ChunkBuffer* buffers,
                 ChunkParser parser, Waiting waiting);

    // The two passes' first: the lines of the text. The chunks are taken in order, and none is
    // read past the one where the text ends. Throws EAbort when cancelled, or the failure to
    // read the file.
    std::size_t CountLines();
    // Where each chunk's points go in the arrays, which hold the lines counted; their blocks of
    // extremes are taken too when points.Blocks has room for them.
    std::vector<ChunkPoints> PlaceChunks(PointArrays& points);
    // The two passes' second: parses every chunk into its place; nothing after a chunk that
    // stopped short. False when cancelled, the chunks then parsed as far as they got.
    bool Parse(std::vector<ChunkPoints>& chunks);

    // The one pass: counts and parses every chunk into arrays with room for room points (and
    // their blocks of extremes, when points.Blocks has room for them), the lines counted all the
    // same for a check against linesAvailable. spares holds a second
    // buffer for each thread, for the chunk before its own that it counts when that chunk's
    // thread has not yet. Nothing after a chunk that stopped short is parsed. False when
    // cancelled, the chunks then parsed as far as they got.
    bool CountAndParse(PointArrays& points, std::size_t room, std::uint64_t linesAvailable,
                       std::vector<ChunkPoints>& chunks, ChunkBuffer* spares);
    // What the count of two passes would have refused the read with, once the one pass is over:
    // the failure to read a chunk before the text's end, or std::bad_alloc for more lines than
    // linesAvailable. Null when there is none.
    std::exception_ptr Refusal(const std::vector<ChunkPoints>& chunks) const;

    // Parses again, here, each chunk whose points do not hold for the text as it ends now, from
    // the first on, until every chunk up to the end of the text or up to one that stopped short
    // holds: what a reader that reads the file once would have found.
    void Settle(std::vector<ChunkPoints>& chunks);
    // Leaves the chunks whose points hold for the text, from the first on without a gap.
    void Trim(std::vector<ChunkPoints>& chunks) const;

private:
    std::uint64_t Begin(std::size_t chunk) const { return chunk * chunkSize_; }
    std::uint64_t End(std::size_t chunk) const { return std::min(size_, Begin(chunk) + chunkSize_); }
    bool Holds(const ChunkPoints& chunk) const;
    void ParseOne(std::size_t index, ChunkPoints& chunk, std::uint64_t textEnd, ChunkBuffer& buffer);
    // Runs parse, which fills in the chunk: what it throws is the chunk's failure, and an end of
    // the text that it found is the text's end.
    template <class Parse>
    void ParseWith(ChunkPoints& chunk, Parse&& parse)
    {
        try {
            parse();
        } catch (...) {
            chunk.failure = std::current_exception();
            chunk.complete = false;
        }
        chunk.parsed = true;
        TakeBlocks(chunk);
        if (chunk.textEnd != UINT64_MAX)
            EndTextAt(chunk.textEnd);
    }
    // Whether a chunk of the one pass is parsed or only counted: one after a chunk that stopped
    // short gives no points, but its lines may still be wanted for the memory check.
    enum class ChunkUse { Points, LinesOnly };
    void CountAndParseOne(std::size_t index, ChunkPoints& chunk, ChunkBuffer& buffer, ChunkBuffer& spare,
                          ChunkUse use);
    std::optional<std::uint64_t> CountOnly(std::size_t index, ChunkBuffer& spare);
    void StopShort(std::size_t index, std::uint64_t linesThrough);
    void TakeBlocks(ChunkPoints& chunk) const;
    void EndTextAt(std::uint64_t position);
    bool Run(std::size_t count, WorkerPool::Task task);

    const ReadOnlyFile& file_;
    std::uint64_t chunkSize_;
    std::uint64_t size_;
    std::size_t chunks_;
    std::vector<std::size_t> counts_;
    std::atomic<std::uint64_t> textEnd_;
    // The bytes of the chunks dealt with in each pass, added up over the passes.
    std::atomic<std::uint64_t> bytesDone_{0};
    unsigned passes_ = 2;
    WorkerPool& pool_;
    ChunkBuffer* buffers_; // one for each thread of the pool
    ChunkParser parser_;
    Waiting waiting_;

    // The one pass's: where the chunks' lines start, each chunk's failure to read its own bytes,
    // the first chunk known to have stopped short, and the arrays with their room.
    std::optional<RunningOffsets> offsets_;
    std::vector<std::exception_ptr> readFailures_;
    std::atomic<std::size_t> firstShort_{SIZE_MAX};
    double* x_ = nullptr;
    // The arrays' Y (both passes'), where the chunks' places count from, and their blocks of
    // extremes, when they are taken.
    double* y_ = nullptr;
    BlockExtremes* blocks_ = nullptr;
    std::size_t room_ = 0;
    std::uint64_t linesAvailable_ = 0;
    ChunkBuffer* spares_ = nullptr;
};

// Adds the points of the chunks that a parse kept (see Trim) up into the file's: their count,
// order and lowest and highest Y, and their blocks of extremes when they were taken (the room
// past those given back). A chunk that failed or stopped short ends them; its failure, null
// when there is none, is what stopped the read.
std::exception_ptr GatherPoints(const std::vector<ChunkPoints>& chunks, PointArrays& points);
