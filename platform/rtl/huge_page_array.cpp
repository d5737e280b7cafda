/*
 * Gets and frees the memory of a HugePageArray, from malloc below 2 MiB and from mmap at or above
 * it. Which of the two was used is not recorded: Release works it out from the capacity, which
 * must therefore be the count the array was made with.
 */
#include "huge_page_array.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t MappedBytes(std::size_t count)
{
    // Rounded up to whole huge pages: 300000 values take 2400000 bytes and get 4 MiB.
    return (count * sizeof(double) + kHugePage - 1) / kHugePage * kHugePage;
}

bool OnHugePages(std::size_t count)
{
    return count >= kHugePage / sizeof(double);
}

}

HugePageArray::HugePageArray(std::size_t count)
{
    if (count == 0)
        return;
    // The margin keeps the rounding up and the spare page added below from overflowing.
    if (count > SIZE_MAX / sizeof(double) - kHugePage)
        throw std::bad_alloc();
    if (!OnHugePages(count)) {
        data_ = static_cast<double*>(std::malloc(count * sizeof(double)));
        if (data_ == nullptr)
            throw std::bad_alloc();
        capacity_ = count;
        return;
    }
    // Mapped with a huge page to spare, then cut to the aligned part: mmap itself aligns only to
    // the small page.
    const std::size_t bytes = MappedBytes(count);
    void* mapped = ::mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    // A mapping at 3 MiB is aligned to 4 MiB: 1 MiB is cut before it and 1 MiB after.
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned != start)
        ::munmap(mapped, aligned - start);
    if (const std::size_t tail = start + kHugePage - aligned; tail != 0)
        ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    ::madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
    data_ = reinterpret_cast<double*>(aligned);
    capacity_ = count;
}

void HugePageArray::Release(double* data, std::size_t capacity) noexcept
{
    if (data == nullptr)
        return;
    if (OnHugePages(capacity))
        ::munmap(data, MappedBytes(capacity));
    else
        std::free(data);
}
