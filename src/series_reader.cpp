#include "series_reader.h"

#include "available_memory.h"
#include "read_only_file.h"
#include "chunk_points.h"
#include "running_offsets.h"
#include "series_points.h"
#include "sort_by_x.h"
#include "sysutils.h"
#include "text_chunks.h"
#include "usable_cpus.h"
#include "waited_batch.h"
#include "worker_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <new>
#include <numeric>
#include <vector>

#include <sys/stat.h>

namespace {

// Worker threads, and the turn that the readers using them take, a read at a time.
struct ReadingPool {
    explicit ReadingPool(unsigned threads) : pool(threads) {}
    WorkerPool pool;
    std::mutex turn;
};

// The workers of every reader with the default number of threads: a thread for each CPU is not
// free to start at every load, and a pool made during one would stay in the address space that
// the load freed, as would anything allocated on the heap above what the load took.
ReadingPool& SharedReadingPool()
{
    static ReadingPool shared(UsableCpus());
    return shared;
}

}  // namespace

struct SeriesReader::Workers {
    explicit Workers(unsigned threads)
        : own(threads != 0 ? std::make_unique<ReadingPool>(threads) : nullptr),
          reading(own ? *own : SharedReadingPool()), buffers(reading.pool.Threads()), spares(reading.pool.Threads())
    {
    }

    // A pool of the reader's own or the one readers share, not the chart's: while a file is
    // read, the caller waits for the batch and keeps the window alive, and a repaint then runs
    // on the chart's pool, which must not wait for the reader's batch to end.
    std::unique_ptr<ReadingPool> own;  // when the reader was given a number of threads
    ReadingPool& reading;
    // One scratch buffer for each thread's chunk: the caller's too, which reads alone when the
    // system gives no worker. They go with the reader.
    std::vector<ChunkBuffer> buffers;
    // A second one for each thread, for the chunk before its own that it counts when that
    // chunk's thread has not yet (see RunningOffsets).
    std::vector<ChunkBuffer> spares;
};

namespace {

// The waiting function keeps the window alive: each question a screen reader asks it (dozens to
// read a dialog) waits for the next call.
constexpr auto kWaitingInterval = std::chrono::milliseconds(5);
constexpr std::uint64_t kBytesPerPoint = 2 * sizeof(double);
// What sorting points out of order takes besides them: a bucket number and a copy of each point.
constexpr std::uint64_t kSortBytesPerPoint = sizeof(std::uint16_t) + 2 * sizeof(double);
// What the program needs to go on with once a load of any size is over: drawing the lines, the
// window's pictures, the error box.
constexpr std::uint64_t kReserveBytes = std::uint64_t{32} << 20;
// What a file's series takes on the chart besides its points, whatever their number: its line
// as drawn (up to four points a pixel column, 16 bytes a segment, a plot 500 pixels wide), its
// menu item and its entry in the legend. Thousands of small files take that many times as much.
constexpr std::uint64_t kSeriesBytes = std::uint64_t{32} << 10;

// One file's read on the workers. A file whose every possible point fits in the memory left is
// read in one pass: each chunk is read once, its lines counted and then parsed into its place,
// which the chunks before it give (RunningOffsets). Any other is read in two: first the lines
// of each chunk are counted, for the memory check and the room of the arrays, then every chunk
// is parsed into its place.
class FileLoad {
public:
    FileLoad(const ReadOnlyFile& file, std::size_t chunkSize, WorkerPool& pool, ChunkBuffer* buffers,
             const SeriesReader::StepWaiting& waiting)
        : file_(file), chunkSize_(chunkSize), size_(file.Size()),
          chunks_(static_cast<std::size_t>((size_ + chunkSize - 1) / chunkSize)), textEnd_(size_), pool_(pool),
          buffers_(buffers), waiting_(waiting)
    {
    }

    // The lines of the text. The chunks are taken in order, and none is read past the one where
    // the text ends. Throws EAbort when cancelled, or the failure to read the file.
    std::size_t CountLines();
    // Where each chunk's points go in the arrays, which hold the lines counted.
    std::vector<ChunkPoints> PlaceChunks(PointArrays& points) const;
    // Parses every chunk into its place; nothing after a chunk that stopped short. False when
    // cancelled, the chunks then parsed as far as they got.
    bool Parse(std::vector<ChunkPoints>& chunks, char separator);

    // The one pass: counts and parses every chunk into arrays with room for the points the
    // file's size allows, the lines counted all the same for the memory check, of linesAvailable
    // lines. spares holds a second buffer for each thread. Nothing after a chunk that stopped
    // short is parsed. False when cancelled, the chunks then parsed as far as they got.
    bool CountAndParse(PointArrays& points, std::size_t room, std::uint64_t linesAvailable,
                       std::vector<ChunkPoints>& chunks, char separator, ChunkBuffer* spares);
    // What the count of two passes would have refused the read with, once the one pass is over:
    // the failure to read a chunk before the text's end, or std::bad_alloc for more lines than
    // the memory left takes. Null when there is none.
    std::exception_ptr Refusal(const std::vector<ChunkPoints>& chunks) const;
    // Parses again, here, each chunk whose points do not hold for the text as it ends now, from
    // the first on, until every chunk up to the end of the text or up to one that stopped short
    // holds: what a reader that reads the file once would have found.
    void Settle(std::vector<ChunkPoints>& chunks, char separator);
    // Leaves the chunks whose points hold for the text, from the first on without a gap.
    void Trim(std::vector<ChunkPoints>& chunks) const;

private:
    std::uint64_t Begin(std::size_t chunk) const { return chunk * chunkSize_; }
    std::uint64_t End(std::size_t chunk) const { return std::min(size_, Begin(chunk) + chunkSize_); }
    bool Holds(const ChunkPoints& chunk) const;
    void ParseOne(std::size_t index, ChunkPoints& chunk, std::uint64_t textEnd, char separator,
                  ChunkBuffer& buffer);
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
        if (chunk.textEnd != UINT64_MAX)
            EndTextAt(chunk.textEnd);
    }
    // Whether a chunk of the one pass is parsed or only counted: one after a chunk that stopped
    // short gives no points, but its lines may still be wanted for the memory check.
    enum class ChunkUse { Points, LinesOnly };
    void CountAndParseOne(std::size_t index, ChunkPoints& chunk, char separator, ChunkBuffer& buffer,
                          ChunkBuffer& spare, ChunkUse use);
    std::optional<std::uint64_t> CountOnly(std::size_t index, ChunkBuffer& spare);
    void StopShort(std::size_t index, std::uint64_t linesThrough);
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
    const SeriesReader::StepWaiting& waiting_;

    // The one pass's: where the chunks' lines start, each chunk's failure to read its own bytes,
    // the first chunk known to have stopped short, and the arrays with their room.
    std::optional<RunningOffsets> offsets_;
    std::vector<std::exception_ptr> readFailures_;
    std::atomic<std::size_t> firstShort_{SIZE_MAX};
    double* x_ = nullptr;
    double* y_ = nullptr;
    std::size_t room_ = 0;
    std::uint64_t linesAvailable_ = 0;
    ChunkBuffer* spares_ = nullptr;
};

std::size_t FileLoad::CountLines()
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

std::vector<ChunkPoints> FileLoad::PlaceChunks(PointArrays& points) const
{
    std::vector<ChunkPoints> chunks(chunks_);
    for (std::size_t chunk = 0, first = 0; chunk < chunks_; first += counts_[chunk++]) {
        chunks[chunk].x = points.X.data() + first;
        chunks[chunk].y = points.Y.data() + first;
        chunks[chunk].counted = counts_[chunk];
    }
    return chunks;
}

bool FileLoad::Parse(std::vector<ChunkPoints>& chunks, char separator)
{
    const std::uint64_t textEnd = textEnd_;
    return Run(chunks.size(), [&](std::size_t chunk, unsigned worker) {
        ParseOne(chunk, chunks[chunk], textEnd, separator, buffers_[worker]);
        if (!chunks[chunk].complete)
            pool_.StopAt(chunk + 1);
        bytesDone_ += End(chunk) - Begin(chunk);
    });
}

bool FileLoad::CountAndParse(PointArrays& points, std::size_t room, std::uint64_t linesAvailable,
                             std::vector<ChunkPoints>& chunks, char separator, ChunkBuffer* spares)
{
    passes_ = 1;
    offsets_.emplace(chunks_);
    readFailures_.assign(chunks_, nullptr);
    x_ = points.X.data();
    y_ = points.Y.data();
    room_ = room;
    linesAvailable_ = linesAvailable;
    spares_ = spares;
    chunks.assign(chunks_, {});
    return Run(chunks_, [&](std::size_t chunk, unsigned worker) {
        const ChunkUse use = chunk > firstShort_ ? ChunkUse::LinesOnly : ChunkUse::Points;
        CountAndParseOne(chunk, chunks[chunk], separator, buffers_[worker], spares_[worker], use);
        bytesDone_ += End(chunk) - Begin(chunk);
    });
}

// The lines of the chunk are counted from the bytes read to parse it. Its place follows from
// the chunks before it; when one of them cannot be counted here, the chunk is left unplaced,
// for Settle to place and parse.
void FileLoad::CountAndParseOne(std::size_t index, ChunkPoints& chunk, char separator, ChunkBuffer& buffer,
                                ChunkBuffer& spare, ChunkUse use)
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
    ParseWith(chunk, [&] { ParseChunkLines(*lines, separator, chunk); });
    if (!chunk.complete)
        StopShort(index, *first + counted);
}

// The lines of a chunk before the one in hand, counted in the spare buffer; none when its bytes
// cannot be read.
std::optional<std::uint64_t> FileLoad::CountOnly(std::size_t index, ChunkBuffer& spare)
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
void FileLoad::StopShort(std::size_t index, std::uint64_t linesThrough)
{
    std::size_t first = firstShort_;
    while (index < first && !firstShort_.compare_exchange_weak(first, index)) {
    }
    if (linesThrough + (size_ - End(index)) <= linesAvailable_)
        pool_.StopAt(index + 1);
}

std::exception_ptr FileLoad::Refusal(const std::vector<ChunkPoints>& chunks) const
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

void FileLoad::ParseOne(std::size_t index, ChunkPoints& chunk, std::uint64_t textEnd, char separator,
                        ChunkBuffer& buffer)
{
    ChunkPoints fresh;
    fresh.x = chunk.x;
    fresh.y = chunk.y;
    fresh.counted = chunk.counted;
    fresh.writable = chunk.writable;
    chunk = std::move(fresh);
    ParseWith(chunk, [&] { ParseChunk(file_, Begin(index), End(index), textEnd, separator, buffer, chunk); });
}

bool FileLoad::Holds(const ChunkPoints& chunk) const
{
    const std::uint64_t textEnd = textEnd_;
    return chunk.parsed && (chunk.textEnd == textEnd || (chunk.textEnd == UINT64_MAX && chunk.reach <= textEnd));
}

void FileLoad::Settle(std::vector<ChunkPoints>& chunks, char separator)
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
            CountAndParseOne(chunk, chunks[chunk], separator, buffers_[0], spares_[0], ChunkUse::Points);
            // A chunk before it that could not be read ends the points before it.
            if (!chunks[chunk].parsed)
                return;
        } else {
            ParseOne(chunk, chunks[chunk], textEnd, separator, buffers_[0]);
        }
        if (textEnd_ < textEnd)
            chunk = 0;
    }
}

void FileLoad::Trim(std::vector<ChunkPoints>& chunks) const
{
    std::size_t kept = 0;
    while (kept < chunks.size() && Begin(kept) < textEnd_ && Holds(chunks[kept])) {
        if (!chunks[kept++].complete)
            break;
    }
    chunks.resize(kept);
}

void FileLoad::EndTextAt(std::uint64_t position)
{
    std::uint64_t current = textEnd_.load();
    while (position < current && !textEnd_.compare_exchange_weak(current, position)) {
    }
}

// Runs the batch to its end while the caller's thread tells the user where the read stands.
// False when the user cancelled: the batch was then stopped where it stood.
bool FileLoad::Run(std::size_t count, WorkerPool::Task task)
{
    return RunWhileWaiting(pool_, count, std::move(task), kWaitingInterval, [this] {
        return !waiting_ || waiting_(bytesDone_ / passes_, size_, false);
    });
}

// The room for a read in one pass: for every point that a file of size bytes can give, when
// those fit in linesAvailable and their address space is to be had; 0 otherwise, for a read in
// two passes, which counts the lines first. A point's line takes at least three bytes and a
// break ("1 2\n": each number has a digit, and a space comes between them), the last line no
// break, and a line that starts past size (a writer grew the file) is in no chunk; a line that
// fails to convert ends the points, so no more points than that are ever kept.
std::size_t RoomForOnePass(std::uint64_t size, std::uint64_t linesAvailable, PointArrays& points)
{
    const std::uint64_t room = size / 4 + 1;
    if (room > linesAvailable || room > SIZE_MAX / sizeof(double))
        return 0;
    try {
        points.X = ValueArray::Uninitialized(static_cast<std::size_t>(room));
        points.Y = ValueArray::Uninitialized(static_cast<std::size_t>(room));
    } catch (const std::bad_alloc&) {
        points = {};
        return 0;
    }
    return static_cast<std::size_t>(room);
}

std::uint64_t AvailableBytes(const SeriesReaderOptions& options)
{
    const std::optional<std::uint64_t> available =
        options.availableMemory ? options.availableMemory() : AvailableMemory();
    return available.value_or(UINT64_MAX);
}

// The bytes of memory that a point takes when a check is made for bytesEach of them, with what
// it takes besides after the check (see PointsThatFit).
double BytesTaken(std::uint64_t bytesEach)
{
    return static_cast<double>(bytesEach) * (1 + 1.0 / 512) + SeriesPoints::kIndexBytesPerPoint;
}

}  // namespace

// A memory control group has the system kill a program that takes more than it allows, rather
// than fail an allocation: what comes after the check is left free as well. The page table
// entries that map the bytes (8 for each page of 4 KiB); each point's share of its series'
// index of extremes, made when the chart first draws it, perhaps while a sort's scratch room is
// still on its way back; what its series takes besides; and the reserve.
std::uint64_t PointsThatFit(std::uint64_t available, std::uint64_t bytesEach)
{
    if (available <= kReserveBytes + kSeriesBytes)
        return 0;
    const double points = static_cast<double>(available - kReserveBytes - kSeriesBytes) / BytesTaken(bytesEach);
    return points >= 0x1p63 ? UINT64_MAX : static_cast<std::uint64_t>(points);
}

// The memory left to files read side by side, asked for once for them all: each read takes its
// points' share of it before it stores them, so that files which each fit in what was left do
// not take more than that together.
class SharedMemoryLeft {
public:
    explicit SharedMemoryLeft(std::uint64_t bytes) : bytes_(bytes) {}

    // Takes the memory of count points of bytesEach bytes each when it is left.
    bool Take(std::uint64_t count, std::uint64_t bytesEach)
    {
        const auto taken =
            static_cast<std::uint64_t>(std::ceil(static_cast<double>(count) * BytesTaken(bytesEach))) + kSeriesBytes;
        std::uint64_t left = bytes_.load();
        do {
            if (count > PointsThatFit(left, bytesEach))
                return false;
        } while (!bytes_.compare_exchange_weak(left, left - std::min(left, taken)));
        return true;
    }

private:
    std::atomic<std::uint64_t> bytes_;
};

namespace {

// The points of the chunks that agree with the count from the start of the file on, with the
// first failure among them; a chunk that failed or stopped short ends them.
void Gather(std::vector<ChunkPoints>& chunks, SeriesFileRead& read)
{
    PointArrays& points = read.points;
    double lastX = 0;
    for (const ChunkPoints& chunk : chunks) {
        if (chunk.count > 0) {
            points.Ascending = points.Ascending && chunk.ascending && !(points.Count > 0 && chunk.x[0] < lastX);
            points.YMinimum = points.Count == 0 ? chunk.yMinimum : std::min(points.YMinimum, chunk.yMinimum);
            points.YMaximum = points.Count == 0 ? chunk.yMaximum : std::max(points.YMaximum, chunk.yMaximum);
            lastX = chunk.x[chunk.count - 1];
            points.Count += chunk.count;
        }
        if (!chunk.complete) {
            read.failure = chunk.failure;
            return;
        }
    }
}

}

void SeriesReader::StartWorkers() { SharedReadingPool(); }

SeriesReader::SeriesReader(SeriesReaderOptions options) : options_(std::move(options)) {}

SeriesReader::~SeriesReader() = default;

SeriesFileRead SeriesReader::Read(const std::string& name, const Waiting& waiting)
{
    if (!waiting)
        return Read(name, StepWaiting());
    return Read(name, [&waiting](std::uint64_t done, std::uint64_t total, bool) { return waiting(done, total); });
}

SeriesFileRead SeriesReader::Read(const std::string& name, const StepWaiting& waiting)
{
    StepWaiting noted;
    if (waiting)
        noted = [this, &waiting](std::uint64_t done, std::uint64_t total, bool sorting) {
            lastWaited_ = std::chrono::steady_clock::now();
            return waiting(done, total, sorting);
        };
    SeriesFileRead read;
    std::uint64_t size = 0;
    try {
        size = ReadFile(name, noted, read);
    } catch (...) {
        read.failure = std::current_exception();
    }
    // A read that failed has nothing more to say; one that ended well calls once more when the
    // last call is long ago, and what that call says or throws is the read's outcome.
    if (!read.failure && waiting && std::chrono::steady_clock::now() - lastWaited_ >= kWaitingInterval) {
        try {
            if (!noted(size, size, false))
                read.failure = std::make_exception_ptr(EAbort());
        } catch (...) {
            read.failure = std::current_exception();
        }
    }
    return read;
}

std::uint64_t SeriesReader::ReadFile(const std::string& name, const StepWaiting& waiting, SeriesFileRead& read)
{
    const ReadOnlyFile file(name);
    if (!workers_)
        workers_ = std::make_unique<Workers>(options_.threads);
    const std::size_t chunkSize = std::max<std::size_t>(1, options_.chunkSize);
    const auto reserved = static_cast<std::size_t>(std::min<std::uint64_t>(chunkSize, file.Size()));
    for (ChunkBuffer& buffer : workers_->buffers)
        ReserveChunk(buffer, reserved);
    for (ChunkBuffer& buffer : workers_->spares)
        ReserveChunk(buffer, reserved);
    const std::lock_guard turn(workers_->reading.turn);
    ReadOpenFile(file, waiting, workers_->reading.pool, workers_->buffers.data(), workers_->spares.data(), {}, read);
    return file.Size();
}

bool SeriesReader::Fits(std::uint64_t count, std::uint64_t bytesEach, SharedMemoryLeft* shared) const
{
    if (shared != nullptr)
        return shared->Take(count, bytesEach);
    // The memory left is asked for each time, since it shrinks as the points are stored; and
    // once more when they do not fit, after the memory on its way back to the system (a sort's
    // scratch room) is back.
    if (count <= PointsThatFit(AvailableBytes(options_), bytesEach))
        return true;
    ValueArray::AwaitReleases();
    return count <= PointsThatFit(AvailableBytes(options_), bytesEach);
}

void SeriesReader::ReadOpenFile(const ReadOnlyFile& file, const StepWaiting& waiting, WorkerPool& pool,
                                ChunkBuffer* buffers, ChunkBuffer* spares, SharedMemoryLeft* shared,
                                SeriesFileRead& read)
{
    const auto fit = [&](std::size_t count, std::uint64_t bytesEach) { return Fits(count, bytesEach, shared); };
    FileLoad load(file, std::max<std::size_t>(1, options_.chunkSize), pool, buffers, waiting);
    const char separator = FormatSettings.DecimalSeparator;
    std::vector<ChunkPoints> chunks;
    bool parsed = false;
    std::uint64_t linesAvailable = 0;
    std::size_t room = 0;
    if (spares != nullptr && file.Size() > 0) {
        linesAvailable = PointsThatFit(AvailableBytes(options_), kBytesPerPoint);
        room = RoomForOnePass(file.Size(), linesAvailable, read.points);
    }
    if (room > 0) {
        parsed = load.CountAndParse(read.points, room, linesAvailable, chunks, separator, spares);
        if (parsed) {
            if (const std::exception_ptr refused = load.Refusal(chunks)) {
                read.points = {};
                std::rethrow_exception(refused);
            }
            load.Settle(chunks, separator);
        }
    } else {
        const std::size_t lines = load.CountLines();
        if (lines == 0)
            return;
        if (!fit(lines, kBytesPerPoint))
            throw std::bad_alloc();
        read.points.X = ValueArray::Uninitialized(lines);
        read.points.Y = ValueArray::Uninitialized(lines);
        chunks = load.PlaceChunks(read.points);
        parsed = load.Parse(chunks, separator);
        if (parsed)
            load.Settle(chunks, separator);
    }
    load.Trim(chunks);
    Gather(chunks, read);
    if (room > 0) {
        read.points.X.shrink(read.points.Count);
        read.points.Y.shrink(read.points.Count);
    }
    const bool cancelled = !parsed && !read.failure;
    if (cancelled)
        read.failure = std::make_exception_ptr(EAbort());
    if (!read.points.Ascending)
        SortRead(read, cancelled, fit(read.points.Count, kSortBytesPerPoint), waiting, file.Size(), pool);
    read.points.Ascending = true;
}

// Points out of order would have to be sorted by the series at its first repaint, which must
// not be what runs out of memory: they are sorted here, or they go.
void SeriesReader::SortRead(SeriesFileRead& read, bool cancelled, bool fits, const StepWaiting& waiting,
                            std::uint64_t size, WorkerPool& pool)
{
    try {
        if (!fits)
            throw std::bad_alloc();
        if (!Sort(read.points, waiting, size, pool) && !read.failure)
            read.failure = std::make_exception_ptr(EAbort());
    } catch (...) {
        // A failure that stopped the read earlier is still the one to report; a read that the
        // user cancelled says why it keeps nothing.
        read.points = {};
        if (!read.failure || cancelled)
            read.failure = std::current_exception();
    }
}

bool SeriesReader::Sort(PointArrays& points, const StepWaiting& waiting, std::uint64_t size, WorkerPool& pool)
{
    bool cancelled = false;
    SortWaiting sortWaiting;
    if (waiting)
        sortWaiting = [&] {
            cancelled = !waiting(size, size, true) || cancelled;
            return true;
        };
    SortPointsByX(points.X.data(), points.Y.data(), points.Count, pool, sortWaiting);
    return !cancelled;
}

std::vector<SeriesFileRead> SeriesReader::ReadSideBySide(const std::vector<std::string>& names,
                                                         const BatchWaiting& waiting)
{
    if (!workers_)
        workers_ = std::make_unique<Workers>(options_.threads);
    const std::lock_guard turn(workers_->reading.turn);
    WorkerPool& pool = workers_->reading.pool;
    // The workers allocate no buffer of their own (see ReserveChunk).
    for (ChunkBuffer& buffer : workers_->buffers)
        ReserveChunk(buffer, options_.chunkSize);
    // Small files take little of the memory left: it is asked for once for them all, and each
    // takes its share.
    SharedMemoryLeft memoryLeft(AvailableBytes(options_));
    std::vector<SeriesFileRead> reads(names.size());
    std::vector<char> done(names.size(), 0);
    std::atomic<std::uint64_t> bytesDone{0};
    std::atomic<std::size_t> filesDone{0};
    const auto readOne = [&](std::size_t file, unsigned worker) {
        // Each file on one thread, through the pool of the caller alone, which is this thread.
        WorkerPool alone(0);
        try {
            const ReadOnlyFile opened(names[file]);
            // Small files keep the two passes: a file of a few chunks on one thread is still in
            // the core's cache when it is read the second time, and the room of every point
            // its size allows, cut for each of thousands of files, would take several times the
            // address space of their points.
            ReadOpenFile(opened, {}, alone, &workers_->buffers[worker], nullptr, &memoryLeft, reads[file]);
            bytesDone += opened.Size();
        } catch (...) {
            reads[file].failure = std::current_exception();
        }
        done[file] = 1;
        ++filesDone;
        if (reads[file].failure)
            pool.StopAt(file + 1);
    };
    const auto wait = [&] {
        lastWaited_ = std::chrono::steady_clock::now();
        return !waiting || waiting(filesDone, bytesDone);
    };
    try {
        bool finished = RunWhileWaiting(pool, names.size(), readOne, kWaitingInterval, wait);
        // As at the end of a read: a run of short batches still calls waiting that often.
        if (finished && std::chrono::steady_clock::now() - lastWaited_ >= kWaitingInterval)
            finished = wait();
        return FirstUnread(std::move(reads), done, finished ? nullptr : std::make_exception_ptr(EAbort()));
    } catch (...) {
        return FirstUnread(std::move(reads), done, std::current_exception());
    }
}

// The reads from the first on up to the first that failed or was not made, which then fails
// with failure. A batch stopped (failure not null) after its last file was read fails there,
// its points kept, as a read stopped at its end does.
std::vector<SeriesFileRead> SeriesReader::FirstUnread(std::vector<SeriesFileRead> reads, const std::vector<char>& done,
                                                      const std::exception_ptr& failure)
{
    std::size_t kept = 0;
    while (kept < reads.size() && done[kept] && !reads[kept].failure)
        ++kept;
    if (kept < reads.size()) {
        if (!done[kept])
            reads[kept] = {{}, failure};
        reads.resize(kept + 1);
    } else if (failure && !reads.empty()) {
        reads.back().failure = failure;
    }
    return reads;
}

namespace {

std::uint64_t FileSize(const std::string& name)
{
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    return static_cast<std::uint64_t>(status.st_size);
}

}  // namespace

SeriesLoad::SeriesLoad(std::vector<std::string> names, Waiting waiting, SeriesReaderOptions options)
    : names_(std::move(names)), waiting_(std::move(waiting)), chunkSize_(options.chunkSize),
      reader_(std::move(options))
{
    for (const std::string& name : names_)
        sizes_.push_back(FileSize(name));
    total_ = std::accumulate(sizes_.begin(), sizes_.end(), std::uint64_t{0});
}

SeriesFileRead SeriesLoad::ReadNext()
{
    if (ahead_.empty())
        ReadAhead();
    const std::size_t file = next_++;
    const std::uint64_t size = sizes_[file];
    SeriesFileRead read;
    if (!ahead_.empty()) {
        read = std::move(ahead_.front());
        ahead_.pop_front();
    } else {
        const std::string& name = names_[file];
        read = reader_.Read(name, [&](std::uint64_t done, std::uint64_t, bool sorting) {
            return !waiting_ || waiting_({name, before_ + std::min(done, size), total_, sorting});
        });
    }
    before_ += size;
    return read;
}

// A file of a few chunks gains less from the workers than it pays in waiting for them: a run of
// such files is read side by side instead, each on one thread, as many bytes at a time as keep
// the progress moving.
void SeriesLoad::ReadAhead()
{
    constexpr std::uint64_t kBatchBytes = std::uint64_t{64} << 20;
    constexpr std::uint64_t kChunksOfASmallFile = 4;
    std::size_t end = next_;
    std::uint64_t bytes = 0;
    while (end < names_.size() && sizes_[end] <= kChunksOfASmallFile * chunkSize_ && bytes < kBatchBytes)
        bytes += sizes_[end++];
    if (end - next_ < 2)
        return;
    const std::vector<std::string> batch(names_.begin() + static_cast<std::ptrdiff_t>(next_),
                                         names_.begin() + static_cast<std::ptrdiff_t>(end));
    std::vector<SeriesFileRead> reads =
        reader_.ReadSideBySide(batch, [&](std::size_t filesDone, std::uint64_t bytesDone) {
            const std::string& name = batch[std::min(filesDone, batch.size() - 1)];
            return !waiting_ || waiting_({name, before_ + std::min(bytesDone, bytes), total_, false});
        });
    ahead_.assign(std::make_move_iterator(reads.begin()), std::make_move_iterator(reads.end()));
}
