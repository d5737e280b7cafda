#include "series_reader.h"

#include "chunked_parse.h"
#include "load_memory.h"
#include "read_only_file.h"
#include "series_line.h"
#include "sort_by_x.h"
#include "sort_in_runs.h"
#include "sysutils.h"
#include "text_chunks.h"
#include "usable_cpus.h"
#include "waited_batch.h"
#include "worker_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Worker threads, and the turn that the readers using them take, a read at a time.
struct ReadingPool {
    ReadingPool(unsigned threads, const WorkerPool::ThreadStarter& start) : pool(threads, start) {}
    WorkerPool pool;
    std::mutex turn;
};

// The workers of every reader with the default number of threads: a thread for each CPU is not
// free to start at every load, and a pool made during one would stay in the address space that
// the load freed, as would anything allocated on the heap above what the load took.
ReadingPool& SharedReadingPool()
{
    static ReadingPool shared(UsableCpus(), WorkerPool::StartThread);
    return shared;
}

std::unique_ptr<ReadingPool> MakeOwnPool(const SeriesReaderOptions& options)
{
    const unsigned threads = options.threads != 0 ? options.threads : UsableCpus();
    return std::make_unique<ReadingPool>(threads, options.startThread ? options.startThread : WorkerPool::StartThread);
}

}  // namespace

struct SeriesReader::Workers {
    explicit Workers(const SeriesReaderOptions& options)
        : own(options.threads != 0 || options.startThread ? MakeOwnPool(options) : nullptr),
          reading(own ? *own : SharedReadingPool()), buffers(reading.pool.Threads()), spares(reading.pool.Threads())
    {
    }

    // A pool of the reader's own or the one readers share, not the chart's: while a file is
    // read, the caller waits for the batch and keeps the window alive, and a repaint then runs
    // on the chart's pool, which must not wait for the reader's batch to end.
    std::unique_ptr<ReadingPool> own;  // when the reader was given threads of its own
    ReadingPool& reading;
    // One scratch buffer for each thread's chunk: the caller's too, which reads alone when the
    // system gives no worker. They go with the reader.
    std::vector<ChunkBuffer> buffers;
    // A second one for each thread, for the chunk before its own that it counts when that
    // chunk's thread has not yet (see RunningOffsets).
    std::vector<ChunkBuffer> spares;
};

namespace {

// What the chunked parse tells the caller of a read, which is told too whether the points are
// being sorted.
ChunkedParse::Waiting ParseWaiting(const SeriesReader::StepWaiting& waiting)
{
    if (!waiting)
        return {};
    return [&waiting](std::uint64_t done, std::uint64_t total) { return waiting(done, total, false); };
}

// Points whose sort does not fit in the memory left are sorted a run at a time, the runs merged
// into arrays on a disk, which OnDisk refuses with std::bad_alloc when no disk takes them. The
// pair of arrays that ends up holding the points stays; the other goes, with its disk space.
void SortOnDisk(PointArrays& points, SortRuns runs, WorkerPool& pool, const SortWaiting& waiting)
{
    ValueArray x = ValueArray::OnDisk(points.Count);
    ValueArray y = ValueArray::OnDisk(points.Count);
    if (SortPointsByXInRuns(points.X.data(), points.Y.data(), x.data(), y.data(), points.Count, runs, pool,
                            waiting) == SortedInto::Spare) {
        points.X = std::move(x);
        points.Y = std::move(y);
    }
}

}  // namespace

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
        workers_ = std::make_unique<Workers>(options_);
    const std::size_t chunkSize = std::max<std::size_t>(1, options_.chunkSize);
    const auto reserved = static_cast<std::size_t>(std::min<std::uint64_t>(chunkSize, file.Size()));
    for (ChunkBuffer& buffer : workers_->buffers)
        ReserveChunk(buffer, reserved);
    for (ChunkBuffer& buffer : workers_->spares)
        ReserveChunk(buffer, reserved);
    const std::lock_guard turn(workers_->reading.turn);
    ReadOpenFile(file, waiting, workers_->reading.pool, workers_->buffers.data(), workers_->spares.data(),
                 LoadMemory(options_.availableMemory), read);
    return file.Size();
}

// A file whose every possible point fits in the memory left, or else on a disk, is read in one
// pass, any other in two, which count its lines first; small files read side by side (no
// spares) keep the two.
void SeriesReader::ReadOpenFile(const ReadOnlyFile& file, const StepWaiting& waiting, WorkerPool& pool,
                                ChunkBuffer* buffers, ChunkBuffer* spares, const LoadMemory& memory,
                                SeriesFileRead& read)
{
    ChunkedParse parse(file, std::max<std::size_t>(1, options_.chunkSize), pool, buffers,
                       SeriesChunkParser(FormatSettings.DecimalSeparator), ParseWaiting(waiting));
    std::vector<ChunkPoints> chunks;
    const std::uint64_t pointsAvailable = spares != nullptr && file.Size() > 0 ? memory.PointsAvailable() : 0;
    std::size_t room = LoadMemory::RoomForOnePass(file.Size(), pointsAvailable, read.points);
    std::uint64_t linesAvailable = pointsAvailable;
    if (room == 0 && spares != nullptr && file.Size() > 0) {
        room = memory.RoomOnDiskForOnePass(file.Size(), read.points);
        linesAvailable = room;
    }
    if (room > 0)
        read.points.Blocks = BlockExtremes::ForPoints(room);
    const bool parsed = room > 0 ? ReadInOnePass(parse, room, linesAvailable, spares, chunks, read)
                                 : ReadInTwoPasses(parse, memory, chunks, read);
    parse.Trim(chunks);
    read.failure = GatherPoints(chunks, read.points);
    if (room > 0) {
        read.points.X.shrink(read.points.Count);
        read.points.Y.shrink(read.points.Count);
    }
    const bool cancelled = !parsed && !read.failure;
    if (cancelled)
        read.failure = std::make_exception_ptr(EAbort());
    if (!read.points.Ascending) {
        // The blocks taken in file order hold other points once those are sorted.
        read.points.Blocks = {};
        SortRead(read, cancelled, memory, waiting, file.Size(), pool);
    }
    read.points.Ascending = true;
}

// Counts and parses each chunk from one read of it into arrays of room points; false when
// cancelled. Throws what the count of two passes would have refused the read with.
bool SeriesReader::ReadInOnePass(ChunkedParse& parse, std::size_t room, std::uint64_t pointsAvailable,
                                 ChunkBuffer* spares, std::vector<ChunkPoints>& chunks, SeriesFileRead& read)
{
    if (!parse.CountAndParse(read.points, room, pointsAvailable, chunks, spares))
        return false;
    if (const std::exception_ptr refused = parse.Refusal(chunks)) {
        read.points = {};
        std::rethrow_exception(refused);
    }
    parse.Settle(chunks);
    return true;
}

// Counts the lines of every chunk, makes the arrays when they fit and parses every chunk into
// them; false when cancelled. Throws std::bad_alloc when the points do not fit.
bool SeriesReader::ReadInTwoPasses(ChunkedParse& parse, const LoadMemory& memory, std::vector<ChunkPoints>& chunks,
                                   SeriesFileRead& read)
{
    const std::size_t lines = parse.CountLines();
    if (lines == 0)
        return true;
    // Points that the memory left cannot hold go to a disk that takes them; with no such disk,
    // or under a limit on the address space, which a mapping counts against too, OnDisk throws
    // std::bad_alloc, and the X values had go with it. Their index of extremes stays in memory.
    const bool inMemory = memory.PointsFit(lines);
    if (!inMemory && !memory.PointsFitOnDisk(lines))
        throw std::bad_alloc();
    const auto values = [&] { return inMemory ? ValueArray::Uninitialized(lines) : ValueArray::OnDisk(lines); };
    ValueArray x = values();
    read.points.Y = values();
    read.points.X = std::move(x);
    // The blocks of extremes stay in memory, whether the points do or go to a disk: the chart
    // reads them at every repaint.
    read.points.Blocks = BlockExtremes::ForPoints(lines);
    chunks = parse.PlaceChunks(read.points);
    if (!parse.Parse(chunks))
        return false;
    parse.Settle(chunks);
    return true;
}

// Points out of order would have to be sorted by the series at its first repaint, which must
// not be what runs out of memory: they are sorted here, or they go.
void SeriesReader::SortRead(SeriesFileRead& read, bool cancelled, const LoadMemory& memory,
                            const StepWaiting& waiting, std::uint64_t size, WorkerPool& pool)
{
    try {
        if (!Sort(read.points, memory, waiting, size, pool) && !read.failure)
            read.failure = std::make_exception_ptr(EAbort());
    } catch (...) {
        // A failure that stopped the read earlier is still the one to report; a read that the
        // user cancelled says why it keeps nothing.
        read.points = {};
        if (!read.failure || cancelled)
            read.failure = std::current_exception();
    }
}

// The sort runs to its end whatever waiting says: what was read stays, in order.
bool SeriesReader::Sort(PointArrays& points, const LoadMemory& memory, const StepWaiting& waiting, std::uint64_t size,
                        WorkerPool& pool)
{
    bool cancelled = false;
    SortWaiting sortWaiting;
    if (waiting)
        sortWaiting = [&] {
            cancelled = !waiting(size, size, true) || cancelled;
            return true;
        };
    if (memory.SortFits(points.Count))
        SortPointsByX(points.X.data(), points.Y.data(), points.Count, pool, sortWaiting);
    else
        SortOnDisk(points, memory.RunsOfSort(), pool, sortWaiting);
    return !cancelled;
}

std::vector<SeriesFileRead> SeriesReader::ReadSideBySide(const std::vector<std::string>& names,
                                                         const BatchWaiting& waiting)
{
    if (!workers_)
        workers_ = std::make_unique<Workers>(options_);
    const std::lock_guard turn(workers_->reading.turn);
    WorkerPool& pool = workers_->reading.pool;
    // The workers allocate no buffer of their own (see ReserveChunk).
    for (ChunkBuffer& buffer : workers_->buffers)
        ReserveChunk(buffer, options_.chunkSize);
    // Small files take little of the memory left: it is asked for once for them all, and each
    // takes its share.
    const LoadMemory memory = LoadMemory::Shared(LoadMemory(options_.availableMemory).Available());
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
            ReadOpenFile(opened, {}, alone, &workers_->buffers[worker], nullptr, memory, reads[file]);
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
