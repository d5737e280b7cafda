#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Where points that the memory left cannot hold are kept instead: a file on a file system that
// keeps its files on a disk, mapped into memory so that the kernel pages the points in and out.
// The file has no name from the start, so that nothing of it stays after the program ends,
// however it ends, and its room is reserved when it is made, so that a disk too full fails then
// and not at a later write into the mapping, which the kernel would answer with SIGBUS.

// What a directory's file system offers such a file.
struct FileSystemRoom {
    bool diskBacked = false;     // its files are known to live on a disk, not in memory
    std::uint64_t freeBytes = 0; // what a writer without privileges may still take
};

// Whether a file system of this type (statfs's f_type) is one known to keep its files on a
// disk. Only those are: tmpfs and ramfs keep them in memory, and an overlay, a FUSE or network
// file system may, out of sight of the process, or may fail a mapped page it cannot fetch.
bool DiskFileSystemType(long type);

// The room of the file system that holds the open directory; none when it cannot be told.
// A disk file system on a RAM disk (zram, brd), or on a loop device whose backing file is not
// itself on a disk, is not disk-backed.
std::optional<FileSystemRoom> RoomOf(int directory);

// Whether room takes a file of bytes and still leaves the other writers of the disk their
// margin: a sixteenth of the file, and at least 256 MiB.
bool Holds(const FileSystemRoom& room, std::uint64_t bytes);

// The directories such a file may live in, in the order they are tried: the temporary directory
// ($TMPDIR, else /tmp), then the user's cache directory ($XDG_CACHE_HOME, else $HOME/.cache).
// A variable that is unset, empty or not an absolute path is passed over.
std::vector<std::string> DiskFileDirectories();

// Whether one of those directories is on a disk that Holds bytes: files that are made together
// (the two arrays of a read) are asked for together, so that the first is not made where the
// second then finds no room.
bool SomeDiskHolds(std::uint64_t bytes);

// An open read-write file with no name, closed when it goes; its disk space is the system's
// again once it is closed and no mapping of it is left.
class DiskBackedFile {
public:
    // A file of bytes, its room reserved, in the first of DiskFileDirectories whose file system
    // is disk-backed and Holds them; none when no directory does, or its file fails to be made.
    static std::optional<DiskBackedFile> Make(std::uint64_t bytes);
    // A file of bytes, its room reserved, in the open directory whatever its file system; none
    // when the file cannot be made there or the room is not to be had.
    static std::optional<DiskBackedFile> MakeIn(int directory, std::uint64_t bytes);

    ~DiskBackedFile();
    DiskBackedFile(DiskBackedFile&& other) noexcept;
    DiskBackedFile& operator=(DiskBackedFile&& other) noexcept;
    DiskBackedFile(const DiskBackedFile&) = delete;
    DiskBackedFile& operator=(const DiskBackedFile&) = delete;

    int Descriptor() const noexcept { return descriptor_; }

private:
    explicit DiskBackedFile(int descriptor) noexcept : descriptor_(descriptor) {}

    int descriptor_ = -1;
};
