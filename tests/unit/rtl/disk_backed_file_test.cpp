#include "disk_backed_file.h"

#include "disk_folders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <linux/magic.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
constexpr int kCannotMount = 2;

}  // namespace

// The file goes to the first folder, of the temporary one and the cache one, that is on a disk:
// a temporary folder in memory is passed over, as is a cache folder in memory, and with no folder
// on a disk there is no file. Wherever it is made, the file has no name: its folder lists nothing
// while it is open.
TEST(DiskBackedFile, IsMadeOnTheFirstFolderOnADiskAndHasNoName)
{
    const DiskFolder disk;
    SKIP_UNLESS_DISK_AND_MEMORY_FOLDERS(disk);
    const DiskFolder home;
    std::filesystem::create_directory(home.Path() + "/.cache");
    const std::string homeCache = home.Path() + "/.cache";
    const std::string missing = disk.Path() + "/none";
    const char* const memory = kMemoryFolder.c_str();
    struct Case {
        const char* name;
        const char* temporary;
        const char* cache;
        const char* home;
        const std::string* expected; // none: no file
    };
    const Case cases[] = {
        {"temporary folder on a disk", disk.Path().c_str(), memory, memory, &disk.Path()},
        {"temporary folder in memory", memory, disk.Path().c_str(), memory, &disk.Path()},
        {"no cache folder named: the home's", memory, nullptr, home.Path().c_str(), &homeCache},
        {"a relative cache folder passed over", memory, "relative/folder", home.Path().c_str(), &homeCache},
        {"every folder in memory", memory, memory, disk.Path().c_str(), nullptr},
        {"no folder there", missing.c_str(), nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const FileEnvironment environment(c.temporary, c.cache, c.home);
        std::optional<DiskBackedFile> file = DiskBackedFile::Make(kMiB);
        ASSERT_EQ(file.has_value(), c.expected != nullptr) << c.name;
        if (!file)
            continue;
        struct stat made {};
        struct stat folder {};
        ASSERT_EQ(::fstat(file->Descriptor(), &made), 0);
        ASSERT_EQ(::stat(c.expected->c_str(), &folder), 0);
        EXPECT_EQ(made.st_dev, folder.st_dev) << c.name;
        EXPECT_EQ(made.st_nlink, 0u) << c.name;
        EXPECT_GE(made.st_size, static_cast<off_t>(kMiB)) << c.name;
        EXPECT_GE(made.st_blocks * 512, static_cast<blkcnt_t>(kMiB)) << c.name << ": room not reserved";
        EXPECT_TRUE(std::filesystem::is_empty(*c.expected)) << c.name;
    }
}

// A folder takes the file only with a margin to spare, worked out without overflow, and never in
// memory however much is free.
TEST(DiskBackedFile, AFileSystemHoldsTheBytesOnlyOnADiskWithTheirMargin)
{
    struct Case {
        FileSystemRoom room;
        std::uint64_t bytes;
        bool holds;
    };
    const Case cases[] = {
        {{false, 1000 * kGiB}, kMiB, false},
        {{true, kMiB + 256 * kMiB}, kMiB, true},
        {{true, kMiB + 256 * kMiB - 1}, kMiB, false},
        {{true, 16 * kGiB + kGiB}, 16 * kGiB, true},
        {{true, 16 * kGiB + kGiB - 1}, 16 * kGiB, false},
        {{true, kMiB}, 2 * kMiB, false},
        {{true, UINT64_MAX}, UINT64_MAX - kMiB, false},
        {{true, UINT64_MAX}, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Holds(c.room, c.bytes), c.holds)
            << c.room.freeBytes << " bytes free" << (c.room.diskBacked ? " on a disk" : " in memory") << ", "
            << c.bytes << " asked";
}

// Only file systems known to keep their files on a disk count as disks, whichever sign their
// magic number comes with.
TEST(DiskBackedFile, OnlyDiskFileSystemsAreDisks)
{
    struct Case {
        const char* name;
        long type;
        bool disk;
    };
    const Case cases[] = {
        {"ext4", EXT4_SUPER_MAGIC, true},
        {"xfs", XFS_SUPER_MAGIC, true},
        {"btrfs", BTRFS_SUPER_MAGIC, true},
        {"btrfs, sign-extended", static_cast<long>(static_cast<std::int32_t>(BTRFS_SUPER_MAGIC)), true},
        {"tmpfs", TMPFS_MAGIC, false},
        {"ramfs, sign-extended", static_cast<long>(static_cast<std::int32_t>(RAMFS_MAGIC)), false},
        {"overlay", OVERLAYFS_SUPER_MAGIC, false},
        {"fuse", FUSE_SUPER_MAGIC, false},
        {"nfs", NFS_SUPER_MAGIC, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiskFileSystemType(c.type), c.disk) << c.name;
}

// On a file system of 4 MiB, mounted in a mount namespace of a child process's own: a file that
// does not fit fails when it is made, and the part of its room reserved before the file system
// ran full is free again; one that fits is made.
TEST(DiskBackedFile, AFileThatTheDiskCannotTakeFailsWhenMadeAndLeavesItsRoomFree)
{
    const DiskFolder folder;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("seriesplot-test", folder.Path().c_str(), "tmpfs", 0, "size=4m") != 0)
            ::_exit(kCannotMount);
        const int directory = ::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct statvfs before {};
        struct statvfs after {};
        ::fstatvfs(directory, &before);
        const bool tooLargeMade = DiskBackedFile::MakeIn(directory, 8 * kMiB).has_value();
        ::fstatvfs(directory, &after);
        const bool fittingMade = DiskBackedFile::MakeIn(directory, 2 * kMiB).has_value();
        const bool empty = folder.Empty();
        ::close(directory);
        ::umount(folder.Path().c_str());
        ::_exit(tooLargeMade ? 3 : after.f_bavail != before.f_bavail ? 4 : !fittingMade ? 5 : !empty ? 6 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotMount)
        GTEST_SKIP() << "no file system can be mounted here";
    EXPECT_NE(WEXITSTATUS(status), 3) << "a file larger than the disk was made";
    EXPECT_NE(WEXITSTATUS(status), 4) << "the room of the file that failed stayed taken";
    EXPECT_NE(WEXITSTATUS(status), 5) << "a file that fits was not made";
    EXPECT_NE(WEXITSTATUS(status), 6) << "a file left a name";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Files made together are asked for together: a disk holds them when one of the folders that
// files may live in is on a disk with room for them all and their margin; a folder in memory
// holds none.
TEST(DiskBackedFile, SomeDiskHoldsWhatTheRoomOfOneOfItsFoldersHolds)
{
    const DiskFolder disk;
    SKIP_UNLESS_DISK_AND_MEMORY_FOLDERS(disk);
    const std::uint64_t free = disk.FreeBytes();
    if (free < 2 * kGiB)
        GTEST_SKIP() << "the disk has no 2 GiB to spare";
    {
        const FileEnvironment onDisk(kMemoryFolder.c_str(), disk.Path().c_str(), nullptr);
        EXPECT_TRUE(SomeDiskHolds(free / 2));
        EXPECT_FALSE(SomeDiskHolds(free));
    }
    const FileEnvironment noDisk(kMemoryFolder.c_str(), kMemoryFolder.c_str(), nullptr);
    EXPECT_FALSE(SomeDiskHolds(1));
}
