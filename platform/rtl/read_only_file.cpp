/*
 * Opens a file, refuses it unless it is regular, and reads it through one descriptor, held from
 * constructor to destructor. Read advances the descriptor's own position, while ReadAt takes an
 * offset and leaves that position alone.
 */
#include "read_only_file.h"

#include "sysutils.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ReadOnlyFile::ReadOnlyFile(std::string name) : name_(std::move(name))
{
    // O_NONBLOCK keeps the open itself from waiting for a writer on a FIFO; the type check below
    // then refuses it.
    descriptor_ = ::open(name_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor_ < 0)
        throw EFOpenError(name_);
    struct stat status {};
    // The destructor does not run when the constructor throws, so the descriptor is closed here.
    if (::fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor_);
        throw EFOpenError(name_);
    }
    size_ = static_cast<std::uint64_t>(status.st_size);
}

ReadOnlyFile::~ReadOnlyFile()
{
    ::close(descriptor_);
}

std::size_t ReadOnlyFile::Read(char* buffer, std::size_t capacity)
{
    for (;;) {
        const ssize_t count = ::read(descriptor_, buffer, capacity);
        if (count >= 0)
            return static_cast<std::size_t>(count);
        // EINTR means a signal came before any byte was read, so trying again loses nothing.
        if (errno != EINTR)
            throw EFOpenError(name_);
    }
}

std::size_t ReadOnlyFile::ReadAt(char* buffer, std::size_t capacity, std::uint64_t offset) const
{
    std::size_t filled = 0;
    // pread may return less than asked: with 60 of 100 bytes filled, the next round asks for 40 at
    // offset + 60.
    while (filled < capacity) {
        const ssize_t count =
            ::pread(descriptor_, buffer + filled, capacity - filled, static_cast<off_t>(offset + filled));
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw EFOpenError(name_);
        }
        filled += static_cast<std::size_t>(count);
    }
    return filled;
}
