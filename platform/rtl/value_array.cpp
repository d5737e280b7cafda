#include "value_array.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t MappedBytes(std::size_t count)
{
    return (count * sizeof(double) + kHugePage - 1) / kHugePage * kHugePage;
}

// Mapped with a huge page to spare, then cut to the aligned part: mmap itself aligns only to
// the small page. Not advised to huge pages: a fresh process pays far more to have the kernel
// find and zero 2 MiB pages (compacting memory for them) than to fault in small ones, several
// times the whole load at 1e8 points, while a kernel that hands out huge pages unasked does so
// only where it can without that stall.
double* MapAligned(std::size_t count)
{
    const std::size_t bytes = MappedBytes(count);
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
    return reinterpret_cast<double*>(aligned);
}

}  // namespace

ValueArray ValueArray::Uninitialized(std::size_t count)
{
    ValueArray array;
    if (count == 0)
        return array;
    if (count > SIZE_MAX / sizeof(double) - kHugePage)
        throw std::bad_alloc();
    array.mapped_ = count >= kHugePage / sizeof(double);
    array.data_ = array.mapped_ ? MapAligned(count) : static_cast<double*>(std::malloc(count * sizeof(double)));
    if (array.data_ == nullptr)
        throw std::bad_alloc();
    array.size_ = array.capacity_ = count;
    return array;
}

void ValueArray::free() noexcept
{
    if (mapped_)
        ::munmap(data_, MappedBytes(capacity_));
    else
        std::free(data_);
}

void ValueArray::reallocate(std::size_t capacity)
{
    if (capacity == 0) {
        free();
        data_ = nullptr;
        capacity_ = 0;
        mapped_ = false;
        return;
    }
    if (mapped_) {
        // A mapping cannot be grown in place: the values move to malloc's memory.
        auto* moved = static_cast<double*>(std::malloc(capacity * sizeof(double)));
        if (!moved)
            throw std::bad_alloc();
        std::memcpy(moved, data_, std::min(size_, capacity) * sizeof(double));
        free();
        data_ = moved;
        capacity_ = capacity;
        mapped_ = false;
        return;
    }
    void* grown = std::realloc(data_, capacity * sizeof(double));
    if (!grown)
        throw std::bad_alloc();
    data_ = static_cast<double*>(grown);
    capacity_ = capacity;
}
