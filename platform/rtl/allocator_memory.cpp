#include "allocator_memory.h"

#include <malloc.h>

namespace {

// The main thread's arena and one that every other thread shares: the workers allocate little
// and seldom, their points go to arrays of their own.
constexpr int kArenas = 2;
// Blocks from this size up are mapped each for itself; a file of some thousands of points has
// arrays that big. Setting it also stops the allocator from raising it as such blocks are freed.
constexpr int kMappedFrom = 64 << 10;

}  // namespace

void KeepAllocatorReturning()
{
    mallopt(M_ARENA_MAX, kArenas);
    mallopt(M_MMAP_THRESHOLD, kMappedFrom);
}

void ReturnFreeMemory()
{
    malloc_trim(0);
}
