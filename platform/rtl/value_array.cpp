#include "value_array.h"

#include "disk_backed_file.h"
#include "worker_pool.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <system_error>
#include <sanitizer/asan_interface.h>
#include <tuple>
#include <sys/mman.h>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kBlockBytes = std::size_t{32} << 20;
// Cut arrays start on a cache line of their own, one line apart, so that threads that write
// neighbours never share a line, and so that a write past an array's end hits poisoned memory
// under the address sanitizer.
constexpr std::size_t kCutSpacing = 64;

std::size_t MappedBytes(std::size_t bytes)
{
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

// Mapped with a huge page to spare, then cut to the aligned part: mmap itself aligns only to
// the small page. Not advised to huge pages: a fresh process pays far more to have the kernel
// find and zero 2 MiB pages (compacting memory for them) than to fault in small ones, several
// times the whole load at 1e8 points, while a kernel that hands out huge pages unasked does so
// only where it can without that stall.
char* MapAligned(std::size_t bytes)
{
    bytes = MappedBytes(bytes);
    void* mapped = ::mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned != start)
        ::munmap(mapped, aligned - start);
    if (const std::size_t tail = start + kHugePage - aligned; tail != 0)
        ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    return reinterpret_cast<char*>(aligned);
}

void Unmap(void* data, std::size_t bytes)
{
    ::munmap(data, MappedBytes(bytes));
}

// Unmaps a mapping that is given back while the program goes on: its pages first, a huge
// page's worth at a time. Unmapping all at once would hold the process's memory map the whole
// time, and every thread that maps or unmaps meanwhile (any large allocation) would wait.
void GiveBack(void* data, std::size_t bytes)
{
    auto* const begin = static_cast<char*>(data);
    const std::size_t mapped = MappedBytes(bytes);
    for (std::size_t done = 0; done < mapped; done += kHugePage)
        ::madvise(begin + done, kHugePage, MADV_DONTNEED);
    ::munmap(data, mapped);
}

// Mappings on their way back to the system, unmapped one after another on a thread that the
// first of them starts and that stays; it unmaps what is left when the program ends.
class Releases {
public:
    // False when the system gives no thread.
    bool Add(void* data, std::size_t bytes)
    {
        std::lock_guard lock(mutex_);
        if (!thread_) {
            try {
                thread_.emplace(WorkerPool::StartThread([this](std::stop_token stop) { Run(stop); }));
            } catch (const std::system_error&) {
                return false;
            }
        }
        queue_.emplace_back(data, bytes);
        changed_.notify_all();
        return true;
    }

    void Await()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return queue_.empty() && !unmapping_; });
    }

private:
    void Run(std::stop_token stop)
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, stop, [this] { return !queue_.empty(); });
            if (queue_.empty())
                return; // asked to stop, and nothing is left
            const auto [data, bytes] = queue_.front();
            queue_.pop_front();
            unmapping_ = true;
            lock.unlock();
            GiveBack(data, bytes);
            lock.lock();
            unmapping_ = false;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<std::pair<void*, std::size_t>> queue_;
    bool unmapping_ = false;
    std::optional<WorkerThread> thread_; // last, so that it is joined before the rest goes
};

Releases& PendingReleases()
{
    static Releases releases;
    return releases;
}

// Room mapped shared from a disk-backed file of its own. The file spans the whole steps that
// free() and shrink() unmap, so that no page of the mapping lies past its end, where a touch
// would raise SIGBUS; its descriptor closes here, and the mapping holds the file alone.
double* MapOnDisk(std::size_t bytes)
{
    bytes = MappedBytes(bytes);
    const std::optional<DiskBackedFile> file = DiskBackedFile::Make(bytes);
    if (!file)
        throw std::bad_alloc();
    void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file->Descriptor(), 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<double*>(mapped);
}

// Mapped room, once more after the mappings on their way back are gone when there is none.
char* MapAlignedOrAwait(std::size_t bytes)
{
    try {
        return MapAligned(bytes);
    } catch (const std::bad_alloc&) {
        ValueArray::AwaitReleases();
        return MapAligned(bytes);
    }
}

}  // namespace

struct ValueArray::Block {
    char* base;
    std::size_t used = 0;   // bytes handed out from the start, in whole regions
    std::size_t arrays = 0; // the arrays cut from it that are still there
    std::uint64_t number;   // tells the blocks apart, the one gone from the one made after
};

namespace {

// The block small arrays are cut from now, made when the one before is full or when none was
// there; a block whose last array went is gone, the one in hand too.
struct CutBlocks {
    std::mutex mutex;
    ValueArray::Block* inHand = nullptr;
    std::uint64_t made = 0;
};

constinit CutBlocks cutBlocks;

// The part of the block in hand that a thread cuts its arrays from, 2 MiB or more, which is
// what one page table maps: threads that cut arrays and write them at once (small files read
// side by side) then fault their pages in under page-table locks of their own, where arrays
// cut one after another for any thread had them wait on each other's.
struct Region {
    std::uint64_t block = 0; // the number of the block it is in
    std::size_t next = 0;
    std::size_t end = 0;
};

constinit thread_local Region region;

// Room for bytes from the thread's region of the block in hand, or from a fresh region of it
// or of a fresh block; the block is returned with the array counted in it.
std::pair<double*, ValueArray::Block*> Cut(std::size_t bytes)
{
    const std::size_t room = (bytes + kCutSpacing) / kCutSpacing * kCutSpacing;
    std::lock_guard lock(cutBlocks.mutex);
    ValueArray::Block* block = cutBlocks.inHand;
    if (block == nullptr || region.block != block->number || region.end - region.next < room) {
        const std::size_t claimed = (room + kHugePage - 1) / kHugePage * kHugePage;
        if (block == nullptr || kBlockBytes - block->used < claimed) {
            // The full block stays until its arrays go.
            block = new ValueArray::Block{MapAlignedOrAwait(kBlockBytes), 0, 0, ++cutBlocks.made};
            ASAN_POISON_MEMORY_REGION(block->base, kBlockBytes);
            cutBlocks.inHand = block;
        }
        region = {block->number, block->used, block->used + claimed};
        block->used += claimed;
    }
    char* data = block->base + region.next;
    region.next += room;
    ++block->arrays;
    ASAN_UNPOISON_MEMORY_REGION(data, bytes);
    return {reinterpret_cast<double*>(data), block};
}

void Release(ValueArray::Block* block, void* data, std::size_t bytes)
{
    ASAN_POISON_MEMORY_REGION(data, bytes);
    {
        std::lock_guard lock(cutBlocks.mutex);
        if (--block->arrays != 0)
            return;
        if (cutBlocks.inHand == block)
            cutBlocks.inHand = nullptr;
    }
    ASAN_UNPOISON_MEMORY_REGION(block->base, kBlockBytes);
    Unmap(block->base, kBlockBytes);
    delete block;
}

}  // namespace

ValueArray ValueArray::Uninitialized(std::size_t count)
{
    return Allocate(count, Storage::Cut);
}

ValueArray ValueArray::Scratch(std::size_t count)
{
    return Allocate(count, Storage::Heap);
}

ValueArray ValueArray::OnDisk(std::size_t count)
{
    return Allocate(count, Storage::Disk);
}

ValueArray ValueArray::Allocate(std::size_t count, Storage small)
{
    ValueArray array;
    if (count == 0)
        return array;
    if (count > (SIZE_MAX - kHugePage) / sizeof(double))
        throw std::bad_alloc();
    const std::size_t bytes = count * sizeof(double);
    array.storage_ = bytes >= kHugePage && small != Storage::Disk ? Storage::Mapped : small;
    switch (array.storage_) {
    case Storage::Mapped:
        array.data_ = reinterpret_cast<double*>(MapAlignedOrAwait(bytes));
        break;
    case Storage::Disk:
        array.data_ = MapOnDisk(bytes);
        break;
    case Storage::Cut:
        std::tie(array.data_, array.block_) = Cut(bytes);
        break;
    case Storage::Heap:
        array.data_ = static_cast<double*>(std::malloc(bytes));
        if (array.data_ == nullptr) {
            AwaitReleases();
            array.data_ = static_cast<double*>(std::malloc(bytes));
        }
        if (array.data_ == nullptr)
            throw std::bad_alloc();
        break;
    }
    array.size_ = array.capacity_ = count;
    return array;
}

void ValueArray::free() noexcept
{
    switch (storage_) {
    case Storage::Mapped:
    case Storage::Disk:
        Unmap(data_, capacity_ * sizeof(double));
        break;
    case Storage::Cut:
        Release(block_, data_, capacity_ * sizeof(double));
        break;
    case Storage::Heap:
        std::free(data_);
        break;
    }
}

void ValueArray::expectReads(Reads reads) const noexcept
{
    if (storage_ == Storage::Disk && capacity_ > 0)
        ::madvise(data_, MappedBytes(capacity_ * sizeof(double)), reads == Reads::Scattered ? MADV_RANDOM : MADV_NORMAL);
}

void ValueArray::shrink(std::size_t count) noexcept
{
    size_ = count;
    if (storage_ != Storage::Mapped && storage_ != Storage::Disk)
        return;
    if (count == 0) {
        free();
        data_ = nullptr;
        capacity_ = 0;
        storage_ = Storage::Heap;
        return;
    }
    // free() unmaps the steps that the capacity left covers, and no more: what is unmapped here
    // may be mapped again by anyone.
    const std::size_t kept = MappedBytes(count * sizeof(double));
    const std::size_t mapped = MappedBytes(capacity_ * sizeof(double));
    if (kept < mapped) {
        char* const tail = reinterpret_cast<char*>(data_) + kept;
        // Unmapping alone would leave the file its full size, reserved on the disk.
        if (storage_ == Storage::Disk)
            ::madvise(tail, mapped - kept, MADV_REMOVE);
        ::munmap(tail, mapped - kept);
    }
    capacity_ = count;
}

void ValueArray::ReleaseInBackground(ValueArray array)
{
    const bool mapped = array.storage_ == Storage::Mapped || array.storage_ == Storage::Disk;
    if (!mapped || !PendingReleases().Add(array.data_, array.capacity_ * sizeof(double)))
        return; // the array goes here
    array.data_ = nullptr;
    array.storage_ = Storage::Heap;
}

void ValueArray::AwaitReleases()
{
    PendingReleases().Await();
}

void ValueArray::reallocate(std::size_t capacity)
{
    if (capacity == 0) {
        free();
        data_ = nullptr;
        capacity_ = 0;
        storage_ = Storage::Heap;
        block_ = nullptr;
        return;
    }
    if (storage_ != Storage::Heap) {
        // A mapped or cut array cannot be grown in place: the values move to malloc's memory.
        auto* moved = static_cast<double*>(std::malloc(capacity * sizeof(double)));
        if (!moved)
            throw std::bad_alloc();
        expectReads(Reads::InOrder);
        std::memcpy(moved, data_, std::min(size_, capacity) * sizeof(double));
        free();
        data_ = moved;
        capacity_ = capacity;
        storage_ = Storage::Heap;
        block_ = nullptr;
        return;
    }
    void* grown = std::realloc(data_, capacity * sizeof(double));
    if (!grown)
        throw std::bad_alloc();
    data_ = static_cast<double*>(grown);
    capacity_ = capacity;
}
