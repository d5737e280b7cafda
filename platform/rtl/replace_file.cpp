#include "replace_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {

std::string Reason(int error)
{
    return std::system_category().message(error);
}

// The file name with "/" before the last part's name when the name has a folder, so that the
// temporary file can go into that same folder.
std::string FolderPrefix(const std::string& fileName)
{
    const std::size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

// A hidden name beside the target for mkstemp; the target's own name is shortened so that the
// additions never make a name the file system refuses when the target's name itself is fine.
std::string TemporaryTemplate(const std::string& fileName)
{
    const std::string prefix = FolderPrefix(fileName);
    const std::string base = fileName.substr(prefix.size());
    constexpr std::string_view kSuffix = ".XXXXXX";
    const std::size_t room = NAME_MAX - 1 - kSuffix.size();
    return prefix + "." + base.substr(0, room) + std::string(kSuffix);
}

// What a file created now would get: the process's umask can only be read by setting it, and
// nothing else in the program creates files while a picture is saved.
mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void WriteAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throw std::system_error(errno, std::system_category());
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Writes the temporary file whole, on the disk, before it takes the target's name: a crash
// after the rename then leaves the new picture, not an empty file.
void FillTemporary(int descriptor, const std::string& fileName, std::string_view bytes)
{
    struct stat old {};
    const mode_t mode = ::stat(fileName.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? old.st_mode & 07777
                                                                                   : NewFileMode();
    if (::fchmod(descriptor, mode) != 0)
        throw std::system_error(errno, std::system_category());
    WriteAll(descriptor, bytes);
    if (::fsync(descriptor) != 0)
        throw std::system_error(errno, std::system_category());
}

}  // namespace

EFSaveError::EFSaveError(std::string_view fileName, std::string_view reason)
    : Exception(std::string("Cannot save ").append(fileName).append(": ").append(reason))
{
}

void ReplaceFile(const std::string& fileName, std::string_view bytes)
{
    std::string temporary = TemporaryTemplate(fileName);
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        throw EFSaveError(fileName, Reason(errno));
    int error = 0;
    try {
        FillTemporary(descriptor, fileName, bytes);
    } catch (const std::system_error& failure) {
        error = failure.code().value();
    }
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), fileName.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        throw EFSaveError(fileName, Reason(error));
    }
}
