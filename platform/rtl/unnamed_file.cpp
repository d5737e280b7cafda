#include "unnamed_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

UnnamedFile::UnnamedFile(const std::string& folder)
    : descriptor_(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666)), error_(descriptor_ < 0 ? errno : 0)
{
}

UnnamedFile::~UnnamedFile()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

// A kernel without unnamed files takes the flag for a plain directory opened for writing.
bool UnnamedFile::Unsupported() const
{
    return error_ == EOPNOTSUPP || error_ == EISDIR || error_ == EINVAL;
}

int UnnamedFile::Link(const std::string& name) const
{
    if (::linkat(descriptor_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    if (errno != ENOENT && errno != EPERM)
        return errno;
    // Linking a descriptor itself takes a capability that users lack; its entry under /proc,
    // followed, reaches the same file.
    const std::string entry = "/proc/self/fd/" + std::to_string(descriptor_);
    return ::linkat(AT_FDCWD, entry.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}
