#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "effective_user.h"
#include "menu_positions.h"
#include "program_window.h"
#include "scratch_directory.h"
#include "series_directory.h"
#include "state_model.h"

namespace fs = std::filesystem;

namespace {

// U+FFFD in UTF-8: what the window shows for each byte of a name that is not valid UTF-8.
#define REPLACEMENT "\xef\xbf\xbd"

const std::string kLongGood = "s" + std::string(250, 'a') + ".dat";  // 255 bytes
const std::string kLongDirectory = "s" + std::string(250, 'b') + ".dat";

void MakeSocket(const char* name)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, name, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(socket);  // the socket's entry stays until it is removed
}

// A file of a few points followed by holes up to 10 GiB: NUL bytes that take no disk.
void MakeSparse(const char* name, const std::string& start)
{
    ScratchDirectory::WriteFile(name, start);
    ASSERT_EQ(::truncate(name, std::int64_t{10} << 30), 0);
}

FileOutcome Points(std::vector<std::pair<double, double>> points)
{
    return {std::move(points), {}};
}

struct HostileCase {
    const char* name;
    std::function<void()> make;
    // What Load Series must list, in order, named as the window shows the names, up to the entry
    // that stops it, and what each gives.
    std::vector<ListedFile> listing;
    // The Diagram items once their menu has been opened, markers included.
    std::vector<std::string> openedCaptions;
};

void PrintTo(const HostileCase& row, std::ostream* out)
{
    *out << row.name;
}

const std::vector<HostileCase> kHostileCases = {
    {"FifoWithoutWriter", [] { ::mkfifo("s1.dat", 0644); },
     {{"s1.dat", {{}, "Cannot open file s1.dat."}}}, {"&s1.dat"}},
    {"SymlinkToDevZero", [] { fs::create_symlink("/dev/zero", "s1.dat"); },
     {{"s1.dat", {{}, "Cannot open file s1.dat."}}}, {"&s1.dat"}},
    {"SymlinkToDevUrandom", [] { fs::create_symlink("/dev/urandom", "s1.dat"); },
     {{"s1.dat", {{}, "Cannot open file s1.dat."}}}, {"&s1.dat"}},
    {"Socket", [] { MakeSocket("s1.dat"); },
     {{"s1.dat", {{}, "Cannot open file s1.dat."}}}, {"&s1.dat"}},
    {"SymlinkLoop",
     [] {
         fs::create_symlink("s2.dat", "s1.dat");
         fs::create_symlink("s1.dat", "s2.dat");
     },
     {{"s1.dat", {{}, "Cannot open file s1.dat."}}}, {"&s1.dat"}},
    {"DanglingSymlink", [] { fs::create_symlink("gone.txt", "s1.dat"); },
     {{"s1.dat", {{}, "Cannot open file s1.dat."}}}, {"&s1.dat"}},
    {"Directory",
     [] {
         ScratchDirectory::WriteFile("s0.dat", "1 2\n");
         fs::create_directory("s1.dat");
     },
     {{"s0.dat", Points({{1, 2}})}, {"s1.dat", {{}, "Cannot open file s1.dat."}}},
     {"&s0.dat", "s&1.dat"}},
    // A name's own "&" marks its accelerator, "&&" is a literal ampersand; boxes show the name.
    {"NamesWithAmpersands",
     [] {
         ScratchDirectory::WriteFile("s&1.dat", "1 1\n");
         ScratchDirectory::WriteFile("s&&2.dat", "2 2\n");
         fs::create_directory("s&b.dat");
     },
     {{"s&&2.dat", Points({{2, 2}})},
      {"s&1.dat", Points({{1, 1}})},
      {"s&b.dat", {{}, "Cannot open file s&b.dat."}}},
     {"&s&&2.dat", "s&1.dat", "s&b.dat"}},
    // Opened by their bytes, shown with a replacement character for what is not UTF-8.
    {"NamesNotValidUtf8",
     [] {
         ScratchDirectory::WriteFile("s\xc3(.dat", "1 1\n");
         fs::create_directory("s\xff.dat");
     },
     {{"s" REPLACEMENT "(.dat", Points({{1, 1}})},
      {"s" REPLACEMENT ".dat", {{}, "Cannot open file s" REPLACEMENT ".dat."}}},
     {"&s" REPLACEMENT "(.dat", "s" REPLACEMENT ".&dat"}},
    {"NamesWithANewline",
     [] {
         ScratchDirectory::WriteFile("s\n1.dat", "1 1\n");
         fs::create_directory("s\nz.dat");
     },
     {{"s\n1.dat", Points({{1, 1}})}, {"s\nz.dat", {{}, "Cannot open file s\nz.dat."}}},
     {"&s\n1.dat", "s\n&z.dat"}},
    {"NamesOf255Bytes",
     [] {
         ScratchDirectory::WriteFile(kLongGood, "1 1\n");
         fs::create_directory(kLongDirectory);
     },
     {{kLongGood, Points({{1, 1}})}, {kLongDirectory, {{}, "Cannot open file " + kLongDirectory + "."}}},
     {"&" + kLongGood, "s&" + kLongDirectory.substr(1)}},
    // Three files whose names differ only in case: each is its own series and its own item.
    {"CaseTwins",
     [] {
         ScratchDirectory::WriteFile("s1.dat", "1 1\n");
         ScratchDirectory::WriteFile("S1.DAT", "2 2\n");
         ScratchDirectory::WriteFile("s1.DAT", "3 3\n");
     },
     {{"S1.DAT", Points({{2, 2}})}, {"s1.DAT", Points({{3, 3}})}, {"s1.dat", Points({{1, 1}})}},
     {"&S1.DAT", "s&1.DAT", "s1.&dat"}},
};

class ProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitializeProgramTests(); }
};

class HostileFiles : public ProgramTest, public ::testing::WithParamInterface<HostileCase> {};
using UnreadableFiles = ProgramTest;
using HugeSparseFiles = ProgramTest;

// The expected state with the Diagram items as the opened menu shows them.
WindowState WithOpenedCaptions(WindowState state, const std::vector<std::string>& captions)
{
    for (std::size_t i = 0; i < captions.size() && i < state.menus.at(1).entries.size(); ++i)
        state.menus[1].entries[i].caption = captions[i];
    return state;
}

// Loads, then chooses every Diagram item once: each must hide its own series.
void LoadAndToggleEach(const HostileCase& row)
{
    ProgramWindow window;
    StateModel model(kTestTitle);
    model.FileMenuOpened();
    model.LoadSeries(row.listing);
    ASSERT_TRUE(window.Choose(kFileMenu, kLoadSeries));
    const WindowState loaded = model.Expected();
    const WindowState shown = window.State();
    ASSERT_EQ(loaded, shown) << Differences(loaded, shown);

    for (int j = 0; j < model.FileItems(); ++j) {
        model.DiagramMenuOpened();
        model.ToggleSeries(j);
        ASSERT_TRUE(window.Choose(kDiagramMenu, j));
        const WindowState expected = WithOpenedCaptions(model.Expected(), row.openedCaptions);
        const WindowState toggled = window.State();
        ASSERT_EQ(expected, toggled) << "after item " << j << "\n" << Differences(expected, toggled);
    }
}

TEST_P(HostileFiles, GiveTheirMessageOrTheirPoints)
{
    ScratchDirectory directory;
    GetParam().make();
    LoadAndToggleEach(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Entries, HostileFiles, ::testing::ValuesIn(kHostileCases));

// The first NUL ends the text: the gigabytes after it are never read. A file of 10 GiB may be given
// the room its size allows on a disk, for a moment, so this case runs apart from the others.
const HostileCase kSparseTenGigabytesOfNul = {
    "SparseTenGigabytesOfNul",
    [] {
        MakeSparse("s1.dat", "3 4\n1 2\n");
        MakeSparse("s2.dat", "");
        ScratchDirectory::WriteFile("s3.dat", "5 6\n");
    },
    {{"s1.dat", Points({{3, 4}, {1, 2}})}, {"s2.dat", Points({})}, {"s3.dat", Points({{5, 6}})}},
    {"&s1.dat", "s&2.dat", "s&3.dat"}};

TEST_F(HugeSparseFiles, AreReadUpToTheirFirstNul)
{
    ScratchDirectory directory;
    kSparseTenGigabytesOfNul.make();
    LoadAndToggleEach(kSparseTenGigabytesOfNul);
}

// A file nobody may read, after one that anybody may.
void MakeUnreadable()
{
    ScratchDirectory::WriteFile("s0.dat", "1 2\n");
    ScratchDirectory::WriteFile("s1.dat", "3 4\n");
    ASSERT_EQ(::chmod("s1.dat", 0), 0);
}

const HostileCase kUnreadableCannotOpen = {
    "NoReadPermission", MakeUnreadable,
    {{"s0.dat", Points({{1, 2}})}, {"s1.dat", {{}, "Cannot open file s1.dat."}}},
    {"&s0.dat", "s&1.dat"}};

const HostileCase kUnreadableReadByRoot = {
    "NoReadPermissionAsRoot", MakeUnreadable,
    {{"s0.dat", Points({{1, 2}})}, {"s1.dat", Points({{3, 4}})}},
    {"&s0.dat", "s&1.dat"}};

TEST_F(UnreadableFiles, CannotBeOpenedByOtherUsers)
{
    ScratchDirectory directory;
    MakeUnreadable();
    UnprivilegedUser user;
    if (UnprivilegedUser::ReadsAnything())
        GTEST_SKIP() << "root could not take another user's identity";
    LoadAndToggleEach(kUnreadableCannotOpen);
}

TEST_F(UnreadableFiles, AreReadByRootOnly)
{
    ScratchDirectory directory;
    MakeUnreadable();
    LoadAndToggleEach(UnprivilegedUser::ReadsAnything() ? kUnreadableReadByRoot : kUnreadableCannotOpen);
}

}  // namespace
