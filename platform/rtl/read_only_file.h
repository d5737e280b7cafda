#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A regular file opened for reading. Anything else that bears the name (a directory, FIFO,
// socket or device) fails to open, so that reading it can neither hang nor never end.
class ReadOnlyFile {
public:
    // Throws EFOpenError with the name when the file cannot be opened or is not a regular file.
    explicit ReadOnlyFile(std::string name);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Reads up to capacity bytes; returns 0 at the end of the file. Throws EFOpenError when the
    // file cannot be read after all.
    std::size_t Read(char* buffer, std::size_t capacity);
    // Reads up to capacity bytes from offset on, fewer only at the end of the file; several
    // threads may read at once. Throws EFOpenError when the file cannot be read after all.
    std::size_t ReadAt(char* buffer, std::size_t capacity, std::uint64_t offset) const;
    // The size when the file was opened: a writer may have changed it since.
    std::uint64_t Size() const noexcept { return size_; }

private:
    std::string name_;
    int descriptor_ = -1;
    std::uint64_t size_ = 0;
};
