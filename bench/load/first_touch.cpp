/*
 * Times a pool of threads writing large arrays for the first time, when the kernel has yet to
 * supply their pages. The parent's side forks, runs this same executable with a marker argument
 * and reads one number back through a pipe; the child's side recognises the marker, makes the
 * arrays, times the writes and prints the seconds. Both sides rely on the same argument order and
 * on that number coming first on standard output.
 */
#include "first_touch.h"

#include "usable_cpus.h"
#include "value_array.h"
#include "worker_pool.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The null ends the list for callers that walk it. The names are matched as text in
// TouchInThisProcess.
const char* const kTouchPolicies[] = {"program", "4k", "2m", "populate-4k", "populate-2m", "hot", nullptr};

namespace {

constexpr const char* kTouchArgument = "--first-touch";
constexpr std::size_t kHugePage = std::size_t{2} << 20;

using Clock = std::chrono::steady_clock;

// One array of doubles mapped by a policy of its own.
struct Mapping {
    double* data = nullptr;
    std::size_t bytes = 0;
};

Mapping Map(std::size_t count, bool huge)
{
    Mapping mapping;
    // Rounded up to whole huge pages: 1,000,000 doubles are 8,000,000 bytes and become 4 pages,
    // 8,388,608 bytes. The extra page mapped below leaves room to move the start up to a 2 MiB
    // boundary.
    mapping.bytes = (count * sizeof(double) + kHugePage - 1) / kHugePage * kHugePage;
    void* mapped = ::mmap(nullptr, mapping.bytes + kHugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        std::abort();
    const auto aligned = (reinterpret_cast<std::uintptr_t>(mapped) + kHugePage - 1) / kHugePage * kHugePage;
    // The advice has to come before the first write, since the page size is chosen when a page is
    // faulted in.
    mapping.data = reinterpret_cast<double*>(aligned);
    ::madvise(mapping.data, mapping.bytes, huge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
    return mapping;
}

double Touch(const std::vector<double*>& arrays, std::size_t count, WorkerPool& pool, bool populate)
{
    const std::size_t slices = pool.Threads();
    const auto start = Clock::now();
    // One task per slice of each array: with 4 slices, task 9 is slice 1 of array 2. Ten values
    // split at 0, 2, 5, 7 and 10, with no gap or overlap.
    pool.Run(arrays.size() * slices, [&](std::size_t task, unsigned) {
        double* const array = arrays[task / slices];
        const std::size_t slice = task % slices;
        const std::size_t begin = count * slice / slices;
        const std::size_t end = count * (slice + 1) / slices;
        if (populate) {
            // Whole pages inside the slice; the edges are faulted by the writes below.
            const auto first = (reinterpret_cast<std::uintptr_t>(array + begin) + 4095) / 4096 * 4096;
            const auto last = reinterpret_cast<std::uintptr_t>(array + end) / 4096 * 4096;
            // A slice within one page can round to last below first, and the unsigned length would
            // then wrap to a huge one.
            if (last > first)
                ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
        }
        for (std::size_t i = begin; i < end; ++i)
            array[i] = static_cast<double>(i);
    });
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double TouchInThisProcess(long points, int files, const std::string& policy)
{
    WorkerPool pool(UsableCpus() - 1);
    const auto count = static_cast<std::size_t>(points);
    std::vector<double*> arrays;
    std::vector<ValueArray> owned;
    const bool program = policy == "program" || policy == "hot";
    for (int i = 0; i < 2 * files; ++i) {
        if (program) {
            // The pointer is used after owned has grown, so it relies on a ValueArray keeping its
            // storage when the vector moves it.
            owned.push_back(ValueArray::Uninitialized(count));
            arrays.push_back(owned.back().data());
        } else {
            arrays.push_back(Map(count, policy == "2m" || policy == "populate-2m").data);
        }
    }
    const double first = Touch(arrays, count, pool, policy.rfind("populate", 0) == 0);
    return policy == "hot" ? Touch(arrays, count, pool, false) : first;
}

}  // namespace

double FreshTouchSeconds(long points, int files, const std::string& policy)
{
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return -1;
    self[length] = '\0';
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return -1;
    // Made before the fork, so that the child allocates nothing between fork and exec, where a
    // lock held by another of the parent's threads would stay locked.
    const std::string pointsText = std::to_string(points);
    const std::string filesText = std::to_string(files);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::execl(self, self, kTouchArgument, pointsText.c_str(), filesText.c_str(), policy.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    char answer[64] = {};
    std::size_t got = 0;
    // The text may come in pieces. End of file comes once no write end is open, hence the parent's
    // close above.
    for (ssize_t n; got < sizeof answer - 1 && (n = ::read(pipeEnds[0], answer + got, sizeof answer - 1 - got)) > 0;)
        got += static_cast<std::size_t>(n);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Catches a failed fork, a child killed by a signal, as by the abort in Map, and the 127 of a
    // failed exec.
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::strtod(answer, nullptr);
}

bool TouchChildMain(int argc, char** argv)
{
    if (argc != 5 || std::strcmp(argv[1], kTouchArgument) != 0)
        return false;
    std::printf("%.6f\n", TouchInThisProcess(std::atol(argv[2]), std::atoi(argv[3]), argv[4]));
    return true;
}
