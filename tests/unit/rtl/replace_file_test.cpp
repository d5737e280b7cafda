#include "replace_file.h"

#include "effective_user.h"
#include "scratch_directory.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>

namespace {

std::string ReadFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every entry under the working directory, so that a file left behind anywhere shows.
std::set<std::string> Entries()
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
        names.insert(entry.path().string());
    return names;
}

mode_t Mode(const std::string& name)
{
    struct stat status {};
    EXPECT_EQ(::stat(name.c_str(), &status), 0) << name;
    return status.st_mode & 07777;
}

std::string Message(int error, const std::string& name)
{
    return "Cannot save " + name + ": " + std::system_category().message(error);
}

// Writes to regular files stop at limit bytes for as long as it lives: a full disk that stops
// root too. The signal such a write raises is ignored, so that the write fails instead.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = previous_;
        lowered.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(ReplaceFile, WritesANewFileWithTheUsualPermissionsAndNothingBeside)
{
    ScratchDirectory scratch;
    const mode_t mask = ::umask(022);
    const std::string bytes("picture\0bytes\n", 14);
    ReplaceFile("new.png", bytes);
    ::umask(mask);
    EXPECT_EQ(ReadFile("new.png"), bytes);
    EXPECT_EQ(Mode("new.png"), 0644u);
    EXPECT_EQ(Entries(), (std::set<std::string>{"./new.png"}));
}

TEST(ReplaceFile, ReplacesAnOldFileInAFolderKeepingItsPermissions)
{
    ScratchDirectory scratch;
    std::filesystem::create_directory("out");
    ScratchDirectory::WriteFile("out/old.svg", std::string(10000, 'o'));
    ::chmod("out/old.svg", 0600);
    ReplaceFile("out/old.svg", "<svg/>");
    EXPECT_EQ(ReadFile("out/old.svg"), "<svg/>");
    EXPECT_EQ(Mode("out/old.svg"), 0600u);
    EXPECT_EQ(Entries(), (std::set<std::string>{"./out", "./out/old.svg"}));
}

// The temporary file's name is longer than the target's; a target of the longest name a
// folder takes must still be saved.
TEST(ReplaceFile, SavesUnderTheLongestNameAFolderTakes)
{
    ScratchDirectory scratch;
    const std::string name(NAME_MAX, 'p');
    ReplaceFile(name, "bytes");
    EXPECT_EQ(ReadFile(name), "bytes");
    EXPECT_EQ(Entries(), (std::set<std::string>{"./" + name}));
}

struct Failure {
    const char* what;
    std::string target;
    int error;
    std::function<void()> arrange;
};

// The case's name in the test list, in place of the bytes of the case.
void PrintTo(const Failure& failure, std::ostream* out)
{
    *out << failure.what;
}

class ReplaceFileFailure : public ::testing::TestWithParam<Failure> {};

// Each failure leaves every file as it was, the old picture byte for byte, and no temporary
// file, and names the target and the system's reason.
TEST_P(ReplaceFileFailure, LeavesEverythingAsItWasAndSaysWhy)
{
    ScratchDirectory scratch;
    const std::string old = "old picture\n" + std::string(5000, 'x');
    ScratchDirectory::WriteFile("old.png", old);
    std::filesystem::create_directory("folder");
    ScratchDirectory::WriteFile("folder/inside", "kept");
    const std::set<std::string> before = Entries();
    const Failure& failure = GetParam();
    try {
        if (failure.arrange) {
            failure.arrange();
        } else {
            ReplaceFile(failure.target, std::string(20000, 'n'));
        }
        ADD_FAILURE() << "no failure reported";
    } catch (const EFSaveError& error) {
        EXPECT_EQ(error.Message(), Message(failure.error, failure.target));
    }
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(ReadFile("old.png"), old);
    EXPECT_EQ(ReadFile("folder/inside"), "kept");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceFileFailure,
    ::testing::Values(
        Failure{"ADirectoryOfThatName", "folder", EISDIR, {}},
        Failure{"AFolderThatIsAFile", "old.png/new.png", ENOTDIR, {}},
        Failure{"AMissingFolder", "missing/new.png", ENOENT, {}},
        Failure{"AFolderThatMayNotBeWritten", "folder/new.png", EACCES,
                [] {
                    ::chmod("folder", 0555);
                    struct Writable {
                        ~Writable() { ::chmod("folder", 0755); }
                    } again;
                    UnprivilegedUser nobody;
                    ReplaceFile("folder/new.png", "new");
                }},
        Failure{"AFullDisk", "old.png", EFBIG,
                [] {
                    FileSizeLimit limit(4096);
                    ReplaceFile("old.png", std::string(20000, 'n'));
                }}));

}  // namespace
