#pragma once

// What the C library's allocator keeps of the memory the program frees.

// Sets the allocator up to give back the address space of what is freed, so that a load under a
// limit on address space fits after any number of loads freed before it. Call before the program
// starts any thread.
//
// Each thread that allocates while the others hold theirs would get an arena of its own, and each
// arena keeps its share of address space (64 MiB on a 64-bit system) mapped for the rest of the
// program's life: the allocator is kept to a few arenas. And blocks of many pages (the points of a
// small file) would come from a heap that seldom shrinks, since the allocator learns from each
// such block freed to keep the next ones there: each is mapped for itself instead.
void KeepAllocatorReturning();

// Gives the memory the allocator holds free back to the system, in the middle of its heaps too,
// so that what a freed load took is there again for the next one.
void ReturnFreeMemory();
