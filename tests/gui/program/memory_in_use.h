#pragma once

#include <cstddef>
#include <fstream>
#include <malloc.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// What the process holds in memory, to compare two moments of one run: its resident memory in
// bytes, from /proc/self/statm, after the allocator has given back what it holds free, so that
// growth is memory kept rather than memory cached. Under AddressSanitizer or ThreadSanitizer,
// whose own records of every allocation and every word touched stay resident, it is the bytes
// allocated and not yet freed instead.
inline std::size_t MemoryInUse()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return __sanitizer_get_current_allocated_bytes();
#else
    ::malloc_trim(0);
    std::size_t pages = 0;
    std::size_t resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
#endif
}
