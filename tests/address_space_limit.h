#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

// For tests that run a child process under a limit on its address space, to reach what the
// program does when an allocation or a thread's stack is refused.

// The process's address space now, in bytes.
inline rlim_t AddressSpace()
{
    long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm || std::fscanf(statm, "%ld", &pages) != 1)
        return 0;
    std::fclose(statm);
    return rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
}

// Lets the process map no more than room bytes beyond what it has mapped now, plus a mebibyte
// of slack for what the next calls map on their own.
inline void LimitAddressSpace(rlim_t room)
{
    const rlimit limit{AddressSpace() + room + (1 << 20), RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
}

// Opens a death test whose child limits its address space: skipped under a sanitizer, whose
// shadow memory leaves no limit to set, and run in a child that starts afresh, since the parent
// may have threads.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define START_ADDRESS_SPACE_LIMIT_TEST() \
    GTEST_SKIP() << "a sanitizer's shadow memory leaves no address space limit to set"
#else
#define START_ADDRESS_SPACE_LIMIT_TEST() GTEST_FLAG_SET(death_test_style, "threadsafe")
#endif
