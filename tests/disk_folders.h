#pragma once

#include "disk_backed_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/stat.h>
#include <unistd.h>

// Folders on the two kinds of file system that a disk-backed file tells apart, and the
// environment that says where such a file may go.

// The room of the file system that holds the folder at path; none when it cannot be opened.
inline std::optional<FileSystemRoom> RoomAt(const std::string& path)
{
    const int directory = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return std::nullopt;
    std::optional<FileSystemRoom> room = RoomOf(directory);
    ::close(directory);
    return room;
}

// A fresh, empty folder under DISK_FOLDERS_DIR, a folder of the tests' build, which is on a disk
// wherever the project is built; gone again with the object.
class DiskFolder {
public:
    DiskFolder()
    {
        // Appended piece by piece: GCC 12 takes a chain of + on short strings for a copy past
        // their end (-Warray-bounds).
        path_ = DISK_FOLDERS_DIR;
        path_ += "/disk-folder-";
        path_ += std::to_string(::getpid());
        path_ += "-";
        path_ += std::to_string(made_++);
        std::filesystem::create_directories(path_);
    }
    ~DiskFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    DiskFolder(const DiskFolder&) = delete;
    DiskFolder& operator=(const DiskFolder&) = delete;

    const std::string& Path() const { return path_; }
    bool Empty() const { return std::filesystem::is_empty(path_); }
    // Whether the file system the folder is on keeps its files on a disk, as the program sees it.
    bool OnDisk() const { return RoomAt(path_).value_or(FileSystemRoom{}).diskBacked; }
    std::uint64_t FreeBytes() const { return RoomAt(path_).value_or(FileSystemRoom{}).freeBytes; }
    // The free space once the file system has been synced: some file systems count the blocks of
    // a file just closed as free only once they have committed or finished freeing them (xfs and
    // btrfs, in the background), which a sync hastens.
    std::uint64_t SettledFreeBytes() const
    {
        const int directory = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (directory >= 0) {
            ::syncfs(directory);
            ::close(directory);
        }
        return FreeBytes();
    }

private:
    static inline int made_ = 0;
    std::string path_;
};

// A folder that the system keeps in memory, tmpfs on any Linux system.
inline const std::string kMemoryFolder = "/dev/shm";

// Whether the folder at path is on a tmpfs, told apart from the program's own test.
inline bool IsTmpfs(const std::string& path)
{
    struct statfs system {};
    return ::statfs(path.c_str(), &system) == 0 && system.f_type == TMPFS_MAGIC;
}

// Skips the test unless folder is on a disk and kMemoryFolder is in memory.
#define SKIP_UNLESS_DISK_AND_MEMORY_FOLDERS(folder)                                                \
    do {                                                                                           \
        if (!(folder).OnDisk())                                                                    \
            GTEST_SKIP() << (folder).Path() << " is not on a disk";                                \
        if (!IsTmpfs(kMemoryFolder))                                                               \
            GTEST_SKIP() << kMemoryFolder << " is not in memory";                                  \
    } while (false)

// TMPDIR, XDG_CACHE_HOME and HOME set (or unset, for none) for the life of the object, as they
// were afterwards.
class FileEnvironment {
public:
    FileEnvironment(const char* temporary, const char* cache, const char* home)
    {
        Set("TMPDIR", temporary, 0);
        Set("XDG_CACHE_HOME", cache, 1);
        Set("HOME", home, 2);
    }
    ~FileEnvironment()
    {
        for (int i = 0; i < 3; ++i)
            Put(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }
    FileEnvironment(const FileEnvironment&) = delete;
    FileEnvironment& operator=(const FileEnvironment&) = delete;

private:
    static constexpr const char* kNames[] = {"TMPDIR", "XDG_CACHE_HOME", "HOME"};

    void Set(const char* name, const char* value, int index)
    {
        if (const char* was = std::getenv(name))
            saved_[index] = was;
        Put(name, value);
    }
    static void Put(const char* name, const char* value)
    {
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

    std::optional<std::string> saved_[3];
};
