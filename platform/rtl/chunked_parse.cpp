#include "chunked_parse.h"

#include "read_only_file.h"
#include "sysutils.h"
#include "text_chunks.h"
#include "waited_batch.h"

#include <algorithm>
#include <utility>

ChunkedParse::ChunkedParse(const ReadOnlyFile& file, std::size_t chunkSize, WorkerPool& pool, ChunkBuffer* buffers,
                           ChunkParser parser, Waiting waiting)
    : file_(file), chunkSize_(chunkSize), size_(file.Size()),
      chunks_(static_cast<std::size_t>((size_ + chunkSize - 1) / chunkSize)), textEnd_(size_), pool_(pool),
      buffers_(buffers), parser_(std::move(parser)), waiting_(std::move(waiting))
{
}

std::size_t ChunkedParse::CountLines()
{
    if (chunks_ == 0)
        return 0;
    counts_.assign(chunks_, 0);
    std::vector<std::exception_ptr> failures(chunks_);
    const bool counted = Run(chunks_, [&](std::size_t chunk, unsigned worker) {
        try {
            const ChunkLineCount lines = CountChunkLines(file_, Begin(chunk), End(chunk), buffers_[worker]);
            counts_[chunk] = lines.count;
            if (lines.textEnd != UINT64_MAX) {
                EndTextAt(lines.textEnd);
                pool_.StopAt(chunk + 1);
            }
        } catch (...) {
            failures[chunk] = std::current_exception();
            pool_.StopAt(chunk + 1);
        }
        bytesDone_ += End(chunk) - Begin(chunk);
    });
    if (!counted)
        throw EAbort();
    // The chunks after the one where the text ends count for nothing.
    chunks_ = 0;
    std::size_t lines = 0;
    for (; chunks_ < counts_.size() && Begin(chunks_) < textEnd_; ++chunks_) {
        if (failures[chunks_])
            std::rethrow_exception(failures[chunks_]);
        lines += counts_[chunks_];
    }
    return lines;
}

std::vector<ChunkPoints> ChunkedParse::PlaceChunks(PointArrays& points)
{
    y_ = points.Y.data();
    blocks_ = points.Blocks.empty() ? nullptr : &points.Blocks;
    std::vector<ChunkPoints> chunks(chunks_);
    for (std::size_t chunk = 0, first = 0; chunk < chunks_; first += counts_[chunk++]) {
        chunks[chunk].x = points.X.data() + first;
        chunks[chunk].y = points.Y.data() + first;
        chunks[chunk].counted = counts_[chunk];
    }
    return chunks;
}

bool ChunkedParse::Parse(std::vector<ChunkPoints>& chunks)
{
    const std::uint64_t textEnd = textEnd_;
    return Run(chunks.size(), [&](std::size_t chunk, unsigned worker) {
        ParseOne(chunk, chunks[chunk], textEnd, buffers_[worker]);
        if (!chunks[chunk].complete)
            pool_.StopAt(chunk + 1);
        bytesDone_ += End(chunk) - Begin(chunk);
    });
}

bool ChunkedParse::CountAndParse(PointArrays& points, std::size_t room, std::uint64_t linesAvailable,
                             std::vector<ChunkPoints>& chunks, ChunkBuffer* spares)
{
    passes_ = 1;
    offsets_.emplace(chunks_);
    readFailures_.assign(chunks_, nullptr);
    x_ = points.X.data();
    y_ = points.Y.data();
    blocks_ = points.Blocks.empty() ? nullptr : &points.Blocks;
    room_ = room;
    linesAvailable_ = linesAvailable;
    spares_ = spares;
    chunks.assign(chunks_, {});
    return Run(chunks_, [&](std::size_t chunk, unsigned worker) {
        const ChunkUse use = chunk > firstShort_ ? ChunkUse::LinesOnly : ChunkUse::Points;
        CountAndParseOne(chunk, chunks[chunk], buffers_[worker], spares_[worker], use);
        bytesDone_ += End(chunk) - Begin(chunk);
    });
}

// The lines of the chunk are counted from the bytes read to parse it. Its place follows from
// the chunks before it; when one of them cannot be counted here, the chunk is left unplaced,
// for Settle to place and parse.
void ChunkedParse::CountAndParseOne(std::size_t index, ChunkPoints& chunk, ChunkBuffer& buffer, ChunkBuffer& spare,
                                    ChunkUse use)
{
    const std::uint64_t textEnd = textEnd_;
    std::optional<ChunkLines> lines;
    try {
        lines.emplace(file_, Begin(index), End(index), textEnd, buffer);
    } catch (...) {
        readFailures_[index] = chunk.failure = std::current_exception();
        chunk.parsed = true;
        offsets_->Publish(index, 0);
        pool_.StopAt(index + 1);
        return;
    }
    if (lines->FoundEnd() != UINT64_MAX) {
        EndTextAt(lines->FoundEnd());
        pool_.StopAt(index + 1);
    }
    const std::size_t counted = offsets_->Publish(index, lines->Count());
    const std::optional<std::uint64_t> first =
        offsets_->Start(index, [&](std::size_t before) { return CountOnly(before, spare); });
    if (!first)
        return;
    const auto placed = static_cast<std::size_t>(std::min<std::uint64_t>(*first, room_));
    chunk.x = x_ + placed;
    chunk.y = y_ + placed;
    chunk.counted = counted;
    chunk.writable = room_ - placed;
    if (use == ChunkUse::LinesOnly)
        return;
    ParseWith(chunk, [&] { parser_(*lines, chunk); });
    if (!chunk.complete)
        StopShort(index, *first + counted);
}

// The lines of a chunk before the one in hand, counted in the spare buffer; none when its bytes
// cannot be read.
std::optional<std::uint64_t> ChunkedParse::CountOnly(std::size_t index, ChunkBuffer& spare)
{
    try {
        const ChunkLines lines(file_, Begin(index), End(index), textEnd_, spare);
        if (lines.FoundEnd() != UINT64_MAX)
            EndTextAt(lines.FoundEnd());
        return lines.Count();
    } catch (...) {
        return std::nullopt;
    }
}

// A chunk that stopped short ends the points, but the memory check still wants the lines of the
// chunks after it, unless they are too few to matter: at most one a byte.
void ChunkedParse::StopShort(std::size_t index, std::uint64_t linesThrough)
{
    std::size_t first = firstShort_;
    while (index < first && !firstShort_.compare_exchange_weak(first, index)) {
    }
    if (linesThrough + (size_ - End(index)) <= linesAvailable_)
        pool_.StopAt(index + 1);
}

// The extremes of the blocks whole inside the chunk's points, taken while those are still in
// the cache from being written; the Y values of the blocks it holds only part of are kept for
// GatherPoints.
void ChunkedParse::TakeBlocks(ChunkPoints& chunk) const
{
    chunk.headCount = 0;
    chunk.tailCount = 0;
    if (blocks_ == nullptr || chunk.count == 0)
        return;
    constexpr std::size_t kBlock = kExtremesBlockPoints;
    const auto first = static_cast<std::size_t>(chunk.y - y_);
    const std::size_t end = first + chunk.count;
    const std::size_t wholeFrom = std::min(end, (first + kBlock - 1) / kBlock * kBlock);
    const std::size_t wholeTo = std::max(wholeFrom, end / kBlock * kBlock);
    for (std::size_t block = wholeFrom; block < wholeTo; block += kBlock)
        blocks_->set(block / kBlock, ExtremesOfBlock(chunk.y + (block - first), kBlock));
    chunk.headCount = wholeFrom - first;
    std::copy_n(chunk.y, chunk.headCount, chunk.headY.begin());
    chunk.tailCount = end - wholeTo;
    std::copy_n(chunk.y + (wholeTo - first), chunk.tailCount, chunk.tailY.begin());
}

std::exception_ptr ChunkedParse::Refusal(const std::vector<ChunkPoints>& chunks) const
{
    std::uint64_t lines = 0;
    for (std::size_t chunk = 0; chunk < chunks.size() && Begin(chunk) < textEnd_; ++chunk) {
        if (readFailures_[chunk])
            return readFailures_[chunk];
        // A chunk that no thread counted (the pass stopped before it) has a line a byte at most.
        if (chunks[chunk].x != nullptr)
            lines += chunks[chunk].counted;
        else
            lines += offsets_->PublishedSize(chunk).value_or(End(chunk) - Begin(chunk));
    }
    if (lines > linesAvailable_)
        return std::make_exception_ptr(std::bad_alloc());
    return nullptr;
}

void ChunkedParse::ParseOne(std::size_t index, ChunkPoints& chunk, std::uint64_t textEnd, ChunkBuffer& buffer)
{
    ChunkPoints fresh;
    fresh.x = chunk.x;
    fresh.y = chunk.y;
    fresh.counted = chunk.counted;
    fresh.writable = chunk.writable;
    chunk = std::move(fresh);
    ParseWith(chunk, [&] {
        ChunkLines lines(file_, Begin(index), End(index), textEnd, buffer);
        parser_(lines, chunk);
    });
}

bool ChunkedParse::Holds(const ChunkPoints& chunk) const
{
    const std::uint64_t textEnd = textEnd_;
    return chunk.parsed && (chunk.textEnd == textEnd || (chunk.textEnd == UINT64_MAX && chunk.reach <= textEnd));
}

void ChunkedParse::Settle(std::vector<ChunkPoints>& chunks)
{
    // The text's end only ever moves back, so this ends.
    for (std::size_t chunk = 0; chunk < chunks.size() && Begin(chunk) < textEnd_;) {
        if (Holds(chunks[chunk])) {
            if (!chunks[chunk].complete)
                return;
            ++chunk;
            continue;
        }
        const std::uint64_t textEnd = textEnd_;
        if (chunks[chunk].x == nullptr && !chunks[chunk].parsed) {
            CountAndParseOne(chunk, chunks[chunk], buffers_[0], spares_[0], ChunkUse::Points);
            // A chunk before it that could not be read ends the points before it.
            if (!chunks[chunk].parsed)
                return;
        } else {
            ParseOne(chunk, chunks[chunk], textEnd, buffers_[0]);
        }
        if (textEnd_ < textEnd)
            chunk = 0;
    }
}

void ChunkedParse::Trim(std::vector<ChunkPoints>& chunks) const
{
    std::size_t kept = 0;
    while (kept < chunks.size() && Begin(kept) < textEnd_ && Holds(chunks[kept])) {
        if (!chunks[kept++].complete)
            break;
    }
    chunks.resize(kept);
}

void ChunkedParse::EndTextAt(std::uint64_t position)
{
    std::uint64_t current = textEnd_.load();
    while (position < current && !textEnd_.compare_exchange_weak(current, position)) {
    }
}

// Runs the batch to its end while the caller's thread tells the user where the read stands.
// False when the user cancelled: the batch was then stopped where it stood.
bool ChunkedParse::Run(std::size_t count, WorkerPool::Task task)
{
    return RunWhileWaiting(pool_, count, std::move(task), kWaitingInterval, [this] {
        return !waiting_ || waiting_(bytesDone_ / passes_, size_);
    });
}

namespace {

// The blocks of extremes that chunks hold only parts of, each put together from its parts in
// the order of the points and taken as a whole block is; the room past the points' blocks is
// given back.
void FinishBlocks(const std::vector<ChunkPoints>& chunks, std::size_t used, PointArrays& points)
{
    BlockExtremes& blocks = points.Blocks;
    if (blocks.empty())
        return;
    constexpr std::size_t kBlock = kExtremesBlockPoints;
    double values[kBlock];
    std::size_t block = SIZE_MAX;
    std::size_t filled = 0;
    const auto finish = [&] {
        if (filled > 0)
            blocks.set(block, ExtremesOfBlock(values, filled));
        filled = 0;
    };
    const auto add = [&](std::size_t position, const double* y, std::size_t count) {
        if (count == 0)
            return;
        if (position / kBlock != block) {
            finish();
            block = position / kBlock;
        }
        std::copy_n(y, count, values + position % kBlock);
        filled = position % kBlock + count;
    };
    for (std::size_t i = 0; i < used; ++i) {
        const ChunkPoints& chunk = chunks[i];
        if (chunk.count == 0)
            continue;
        const auto first = static_cast<std::size_t>(chunk.y - points.Y.data());
        add(first, chunk.headY.data(), chunk.headCount);
        add(first + chunk.count - chunk.tailCount, chunk.tailY.data(), chunk.tailCount);
    }
    finish();
    blocks.shrink((points.Count + kBlock - 1) / kBlock);
}

}  // namespace

std::exception_ptr GatherPoints(const std::vector<ChunkPoints>& chunks, PointArrays& points)
{
    double lastX = 0;
    std::size_t used = 0;
    std::exception_ptr failure;
    for (; used < chunks.size(); ++used) {
        const ChunkPoints& chunk = chunks[used];
        if (chunk.count > 0) {
            points.Ascending = points.Ascending && chunk.ascending && !(points.Count > 0 && chunk.x[0] < lastX);
            points.YMinimum = points.Count == 0 ? chunk.yMinimum : std::min(points.YMinimum, chunk.yMinimum);
            points.YMaximum = points.Count == 0 ? chunk.yMaximum : std::max(points.YMaximum, chunk.yMaximum);
            lastX = chunk.x[chunk.count - 1];
            points.Count += chunk.count;
        }
        if (!chunk.complete) {
            failure = chunk.failure;
            ++used;
            break;
        }
    }
    FinishBlocks(chunks, used, points);
    return failure;
}
