#include "replace_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <random>
#include <system_error>

#include "unnamed_file.h"

namespace {

// As many links as the system itself follows in one path before it gives up with ELOOP.
constexpr int kMostLinksFollowed = 40;

// Tries of a random hidden name before giving up on a folder where every one is taken.
constexpr int kHiddenNameTries = 100;

[[noreturn]] void Fail(const std::string& fileName, int error)
{
    throw EFSaveError(fileName, std::system_category().message(error));
}

// The file name up to and including its last "/", or nothing when the name has no folder.
std::string FolderPrefix(const std::string& fileName)
{
    const std::size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

// What the symbolic link holds: the name it points to, relative to the link's own folder or not.
std::string LinkText(const std::string& link, const struct stat& status, const std::string& fileName)
{
    std::string text(status.st_size > 0 ? static_cast<std::size_t>(status.st_size) + 1 : PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.c_str(), text.data(), text.size());
    if (length < 0)
        Fail(fileName, errno);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The file that a shell's redirection to fileName would write: symbolic links followed to
// their end, which need not exist yet.
std::string FollowLinks(const std::string& fileName)
{
    std::string name = fileName;
    for (int links = 0;; ++links) {
        struct stat status {};
        if (::lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return name;
        if (links == kMostLinksFollowed)
            Fail(fileName, ELOOP);
        const std::string text = LinkText(name, status, fileName);
        name = text.starts_with('/') ? text : FolderPrefix(name) + text;
    }
}

// The permissions of the file the save replaces, or nothing when there is none yet. Only a
// regular file that the user could write in place is replaced: anything else is refused, with
// the system's reason.
std::optional<mode_t> OldFileMode(const std::string& target, const std::string& fileName)
{
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        Fail(fileName, errno);
    }
    if (S_ISDIR(old.st_mode))
        Fail(fileName, EISDIR);
    if (!S_ISREG(old.st_mode))
        throw EFSaveError(fileName, "Not a regular file");
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        Fail(fileName, errno);
    return old.st_mode & 07777;
}

// A hidden name beside the target; the target's own name is shortened so that the additions
// never make a name the file system refuses when the target's name itself is fine.
std::string HiddenName(const std::string& target, std::mt19937& random)
{
    static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uniform_int_distribution<std::size_t> letter(0, kLetters.size() - 1);
    constexpr std::size_t kRandomLetters = 6;
    const std::string prefix = FolderPrefix(target);
    std::string name = prefix + "." + target.substr(prefix.size(), NAME_MAX - 2 - kRandomLetters) + ".";
    for (std::size_t i = 0; i < kRandomLetters; ++i)
        name += kLetters[letter(random)];
    return name;
}

// The hidden name that make (which returns 0 or the system's error) took, trying new names
// while the one tried is taken.
std::string TakeHiddenName(const std::string& target, const std::string& fileName,
                           const std::function<int(const std::string&)>& make)
{
    std::mt19937 random(std::random_device{}());
    for (int tries = 0; tries < kHiddenNameTries; ++tries) {
        std::string hidden = HiddenName(target, random);
        const int error = make(hidden);
        if (error == 0)
            return hidden;
        if (error != EEXIST)
            Fail(fileName, error);
    }
    Fail(fileName, EEXIST);
}

void RenameOver(const std::string& hidden, const std::string& target, const std::string& fileName)
{
    if (::rename(hidden.c_str(), target.c_str()) == 0)
        return;
    const int error = errno;
    ::unlink(hidden.c_str());
    Fail(fileName, error);
}

// The bytes written on the disk, with the old file's permissions if there is one (a new file
// has those that open gave it from the process's umask), before the file takes a name: a
// crash after that leaves the new picture, not an empty file. The system's error, or 0.
int Fill(int descriptor, std::optional<mode_t> oldMode, std::string_view bytes)
{
    if (oldMode && ::fchmod(descriptor, *oldMode) != 0)
        return errno;
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return ::fsync(descriptor) == 0 ? 0 : errno;
}

// Where the file system has no unnamed files: a hidden file beside the target, removed again
// on any failure, takes the target's name once it is complete.
void SaveThroughHiddenFile(const std::string& target, const std::string& fileName,
                           std::optional<mode_t> oldMode, std::string_view bytes)
{
    int descriptor = -1;
    const std::string hidden = TakeHiddenName(target, fileName, [&](const std::string& name) {
        descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return descriptor < 0 ? errno : 0;
    });
    int error = Fill(descriptor, oldMode, bytes);
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(hidden.c_str());
        Fail(fileName, error);
    }
    RenameOver(hidden, target, fileName);
}

// Writes the bytes into a file without a name in the target's folder, which takes a name only
// once it is complete, so that a kill while it writes leaves nothing. False, with nothing done,
// where the file system has no unnamed files.
bool SaveThroughUnnamedFile(const std::string& target, const std::string& fileName,
                            std::optional<mode_t> oldMode, std::string_view bytes)
{
    const std::string folder = FolderPrefix(target);
    const UnnamedFile file(folder.empty() ? "." : folder);
    if (file.Error() != 0 && file.Unsupported())
        return false;
    if (file.Error() != 0)
        Fail(fileName, file.Error());
    if (const int error = Fill(file.Descriptor(), oldMode, bytes))
        Fail(fileName, error);
    // A new file takes its name in one step. An old one can only be replaced by a rename, which
    // needs a name to rename from: a kill between the two leaves the complete file under it.
    if (!oldMode) {
        if (const int error = file.Link(target))
            Fail(fileName, error);
        return true;
    }
    const std::string hidden = TakeHiddenName(target, fileName, [&](const std::string& name) { return file.Link(name); });
    RenameOver(hidden, target, fileName);
    return true;
}

}  // namespace

EFSaveError::EFSaveError(std::string_view fileName, std::string_view reason)
    : Exception(std::string("Cannot save ").append(fileName).append(": ").append(reason))
{
}

void ReplaceFile(const std::string& fileName, std::string_view bytes)
{
    const std::string target = FollowLinks(fileName);
    const std::optional<mode_t> oldMode = OldFileMode(target, fileName);
    if (!SaveThroughUnnamedFile(target, fileName, oldMode, bytes))
        SaveThroughHiddenFile(target, fileName, oldMode, bytes);
}
