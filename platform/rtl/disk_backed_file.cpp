#include "disk_backed_file.h"

#include "system_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <random>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr std::uint64_t kLeastMargin = std::uint64_t{256} << 20;
constexpr unsigned kLoopMajor = 7;

// The kernel's directory of the block device with number device.
std::string DeviceDirectory(dev_t device)
{
    return "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
}

// The name of the block device with number device, as the kernel names it ("sda1", "zram0");
// empty when it cannot be told.
std::string BlockDeviceName(dev_t device)
{
    const std::optional<std::string> uevent = FileText(DeviceDirectory(device) + "/uevent");
    std::string name;
    ForEachLine(uevent.value_or(""), [&](std::string_view line) {
        constexpr std::string_view kKey = "DEVNAME=";
        if (line.substr(0, kKey.size()) != kKey)
            return false;
        name = line.substr(kKey.size());
        return true;
    });
    return name;
}

bool DiskBackedAt(int descriptor, int loopsLeft);

// Whether the block device that holds a disk file system keeps it on a disk: not a RAM disk,
// and not a loop device over a file that is not on a disk itself.
bool DiskBackedDevice(dev_t device, int loopsLeft)
{
    if (major(device) == 0)
        return true; // no block device of its own: btrfs names its subvolumes so
    const std::string name = BlockDeviceName(device);
    if (name.starts_with("zram") || name.starts_with("ram"))
        return false;
    if (major(device) != kLoopMajor && !name.starts_with("loop"))
        return true;
    // A partition of a loop device names no backing file, and is refused with the unknown.
    const std::optional<std::string> backing = FileText(DeviceDirectory(device) + "/loop/backing_file");
    if (!backing || loopsLeft == 0)
        return false;
    const std::string path = backing->substr(0, backing->find('\n'));
    const int file = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (file < 0)
        return false;
    const bool disk = DiskBackedAt(file, loopsLeft - 1);
    ::close(file);
    return disk;
}

// Whether the file system of the open file descriptor keeps its files on a disk, following at
// most loopsLeft loop devices to the files behind them.
bool DiskBackedAt(int descriptor, int loopsLeft)
{
    struct statfs system {};
    struct stat status {};
    return ::fstatfs(descriptor, &system) == 0 && DiskFileSystemType(static_cast<long>(system.f_type)) &&
           ::fstat(descriptor, &status) == 0 && DiskBackedDevice(status.st_dev, loopsLeft);
}

// value when it is an absolute path, else none.
std::optional<std::string> AbsolutePath(const char* value)
{
    if (value == nullptr || value[0] != '/')
        return std::nullopt;
    return std::string(value);
}

// A file of no name in directory: O_TMPFILE where the file system takes it, else a fresh name
// that is unlinked at once, before anything is written to the file.
int OpenNameless(int directory)
{
    const int file = ::openat(directory, ".", O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    if (file >= 0)
        return file;
    thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = ".seriesplot-" + std::to_string(random());
        const int named = ::openat(directory, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (named >= 0) {
            ::unlinkat(directory, name.c_str(), 0);
            return named;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

}  // namespace

bool DiskFileSystemType(long type)
{
    constexpr long kJfs = 0x3153464a;
    constexpr long kZfs = 0x2fc12fc1;
    constexpr long kBcachefs = 0xca451a4e;
    constexpr long kDiskTypes[] = {EXT4_SUPER_MAGIC, XFS_SUPER_MAGIC,      BTRFS_SUPER_MAGIC,
                                   F2FS_SUPER_MAGIC, REISERFS_SUPER_MAGIC, NILFS_SUPER_MAGIC,
                                   kJfs,             kZfs,                 kBcachefs};
    // f_type is signed on some targets: a magic number with its top bit set may come negative.
    const auto magic = static_cast<std::uint32_t>(type);
    return std::any_of(std::begin(kDiskTypes), std::end(kDiskTypes),
                       [magic](long disk) { return static_cast<std::uint32_t>(disk) == magic; });
}

std::optional<FileSystemRoom> RoomOf(int directory)
{
    struct statvfs space {};
    if (::fstatvfs(directory, &space) != 0)
        return std::nullopt;
    // One loop device over a file on a disk is followed, as a disk image is mounted; no further.
    return FileSystemRoom{DiskBackedAt(directory, 1),
                          static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize};
}

bool Holds(const FileSystemRoom& room, std::uint64_t bytes)
{
    const std::uint64_t margin = std::max(bytes / 16, kLeastMargin);
    return room.diskBacked && room.freeBytes >= bytes && room.freeBytes - bytes >= margin;
}

std::vector<std::string> DiskFileDirectories()
{
    std::vector<std::string> directories;
    directories.push_back(AbsolutePath(std::getenv("TMPDIR")).value_or("/tmp"));
    if (std::optional<std::string> cache = AbsolutePath(std::getenv("XDG_CACHE_HOME")))
        directories.push_back(std::move(*cache));
    else if (std::optional<std::string> home = AbsolutePath(std::getenv("HOME")))
        directories.push_back(*home + "/.cache");
    return directories;
}

namespace {

// Calls use with each open directory of DiskFileDirectories, in turn, whose disk Holds bytes,
// until it returns true; whether it did.
template <class Use>
bool InADiskThatHolds(std::uint64_t bytes, Use&& use)
{
    for (const std::string& path : DiskFileDirectories()) {
        const int directory = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (directory < 0)
            continue;
        const std::optional<FileSystemRoom> room = RoomOf(directory);
        const bool used = room && Holds(*room, bytes) && use(directory);
        ::close(directory);
        if (used)
            return true;
    }
    return false;
}

}  // namespace

bool SomeDiskHolds(std::uint64_t bytes)
{
    return InADiskThatHolds(bytes, [](int) { return true; });
}

std::optional<DiskBackedFile> DiskBackedFile::Make(std::uint64_t bytes)
{
    std::optional<DiskBackedFile> file;
    InADiskThatHolds(bytes, [&](int directory) {
        file = MakeIn(directory, bytes);
        return file.has_value();
    });
    return file;
}

std::optional<DiskBackedFile> DiskBackedFile::MakeIn(int directory, std::uint64_t bytes)
{
    if (bytes > static_cast<std::uint64_t>(INT64_MAX))
        return std::nullopt;
    const int descriptor = OpenNameless(directory);
    if (descriptor < 0)
        return std::nullopt;
    DiskBackedFile file(descriptor);
    int error = EINTR;
    while (error == EINTR)
        error = bytes == 0 ? 0 : ::posix_fallocate(descriptor, 0, static_cast<off_t>(bytes));
    if (error != 0)
        return std::nullopt; // the blocks reserved before the disk ran full go with the file
    return file;
}

DiskBackedFile::~DiskBackedFile()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

DiskBackedFile::DiskBackedFile(DiskBackedFile&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

DiskBackedFile& DiskBackedFile::operator=(DiskBackedFile&& other) noexcept
{
    std::swap(descriptor_, other.descriptor_);
    return *this;
}
