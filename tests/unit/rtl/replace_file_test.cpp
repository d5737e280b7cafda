#include "replace_file.h"

#include "effective_user.h"
#include "scratch_directory.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <set>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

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

struct Link {
    const char* what;
    const char* link;
    const char* pointsTo;
    const char* written;
    bool writtenExisted;
};

void PrintTo(const Link& link, std::ostream* out)
{
    *out << link.what;
}

class ReplaceFileThroughLink : public ::testing::TestWithParam<Link> {};

// A link is followed to the file it names, as a shell's redirection would, and stays a link;
// a link to nothing creates the file it names.
TEST_P(ReplaceFileThroughLink, WritesTheFileTheLinkNames)
{
    ScratchDirectory scratch;
    const Link& link = GetParam();
    std::filesystem::create_directory("out");
    ScratchDirectory::WriteFile("out/real.png", "old");
    ::chmod("out/real.png", 0640);
    std::filesystem::create_symlink("real.png", "out/chain.png");
    std::filesystem::create_symlink(link.pointsTo, link.link);
    const mode_t mask = ::umask(022);
    ReplaceFile(link.link, "new");
    ::umask(mask);
    EXPECT_TRUE(std::filesystem::is_symlink(link.link));
    EXPECT_EQ(std::filesystem::read_symlink(link.link), link.pointsTo);
    EXPECT_EQ(ReadFile(link.written), "new");
    EXPECT_EQ(Mode(link.written), link.writtenExisted ? 0640u : 0644u);
    if (std::string(link.written) != "out/real.png") {
        EXPECT_EQ(ReadFile("out/real.png"), "old");
    }
    std::set<std::string> expected{"./out", "./out/real.png", "./out/chain.png", "./" + std::string(link.link),
                                   "./" + std::string(link.written)};
    EXPECT_EQ(Entries(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceFileThroughLink,
    ::testing::Values(Link{"ToAFileBeside", "out/link.png", "real.png", "out/real.png", true},
                      Link{"ToAFileInAFolder", "link.png", "out/real.png", "out/real.png", true},
                      Link{"ToALinkToAFile", "link.png", "out/chain.png", "out/real.png", true},
                      Link{"ToNothing", "out/dangling.png", "new.png", "out/new.png", false},
                      Link{"ToNothingInAFolder", "dangling.png", "out/new.png", "out/new.png", false}));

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
                }},
        Failure{"AFileThatMayNotBeWrittenInAWritableFolder", "old.png", EACCES,
                [] {
                    ::chmod("old.png", 0444);
                    ::chmod(".", 0777);
                    UnprivilegedUser nobody;
                    ReplaceFile("old.png", "new");
                }},
        Failure{"ANameTooLong", std::string(NAME_MAX + 1, 'p'), ENAMETOOLONG, {}},
        Failure{"APathTooLong", "folder/" + std::string(PATH_MAX, '/') + "new.png", ENAMETOOLONG, {}},
        Failure{"ALinkToItself", "loop.png", ELOOP, [] {
                    std::filesystem::create_symlink("loop.png", "loop.png");
                    struct Gone {
                        ~Gone() { std::filesystem::remove("loop.png"); }
                    } gone;
                    ReplaceFile("loop.png", "new");
                }}));

// A device, a FIFO or a socket of the name is refused and stays what it is; a save never
// writes into one, nor replaces it with a file.
TEST(ReplaceFile, RefusesWhatIsNoRegularFile)
{
    ScratchDirectory scratch;
    ASSERT_EQ(::mkfifo("fifo.png", 0644), 0);
    std::filesystem::create_symlink("/dev/null", "null.png");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "socket.png");
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    for (const char* name : {"fifo.png", "null.png", "socket.png"}) {
        SCOPED_TRACE(name);
        try {
            ReplaceFile(name, "new");
            ADD_FAILURE() << "no failure reported";
        } catch (const EFSaveError& error) {
            EXPECT_EQ(error.Message(), "Cannot save " + std::string(name) + ": Not a regular file");
        }
    }
    ::close(listener);
    EXPECT_TRUE(std::filesystem::is_fifo("fifo.png"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_TRUE(std::filesystem::is_socket("socket.png"));
    EXPECT_EQ(Entries(), (std::set<std::string>{"./fifo.png", "./null.png", "./socket.png"}));
}

// The open files of a process whose names lie in the folder: the file a save is writing.
bool WritesInto(pid_t process, const std::string& folder)
{
    const std::string descriptors = "/proc/" + std::to_string(process) + "/fd";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(descriptors, error)) {
        const std::filesystem::path file = std::filesystem::read_symlink(entry.path(), error);
        if (!error && file.string().starts_with(folder))
            return true;
    }
    return false;
}

// A save killed while it writes leaves the folder as it was: no part-written file, no
// complete file under a name of its own, the old file untouched.
TEST(ReplaceFile, AKillDuringTheWriteLeavesNothingBehind)
{
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "replacing an old file" : "a new file");
        ScratchDirectory scratch;
        if (replacing)
            ScratchDirectory::WriteFile("big.png", "old");
        const std::set<std::string> before = Entries();
        const std::string bytes(64 << 20, 'n');
        const pid_t saver = ::fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            ReplaceFile("big.png", bytes);
            ::_exit(0);
        }
        const std::string folder = std::filesystem::current_path().string() + "/";
        bool seen = false;
        int status = 0;
        while (!seen && ::waitpid(saver, &status, WNOHANG) == 0)
            seen = WritesInto(saver, folder);
        if (seen) {
            ::kill(saver, SIGKILL);
            ::waitpid(saver, &status, 0);
        }
        ASSERT_TRUE(seen) << "the save ended before it was seen writing";
        EXPECT_EQ(Entries(), before);
        if (replacing) {
            EXPECT_EQ(ReadFile("big.png"), "old");
        }
    }
}

}  // namespace
