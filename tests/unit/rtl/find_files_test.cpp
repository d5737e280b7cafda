/*
 * Fills a scratch directory with entries and checks which names the searches return and in what
 * order. The names are relative, so the scratch object has to exist before files are written or
 * listed.
 */
#include "find_files.h"
#include "series_file.h"

#include "scratch_directory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using Names = std::vector<std::string>;

TEST(ListSeriesFiles, ListsMatchingEntriesOfEveryKindSortedWithoutCase)
{
    ScratchDirectory scratch;
    for (const char* name : {"s2.dat", "S1.DAT", "sB.Dat", "sa.dat", "s10.dat", "notes.txt",
                             "xs1.dat", "s1.dat.bak", ".s3.dat", "s.dat"})
        ScratchDirectory::WriteFile(name, "1 2\n");
    std::filesystem::create_directory("s9.dat");
    std::filesystem::create_directory("sub");
    ScratchDirectory::WriteFile("sub/s0.dat", "1 2\n");
    // The link dangles, yet s8.dat is expected in the list: the name decides a match, not what it
    // leads to.
    std::filesystem::create_symlink("missing", "s8.dat");
    ::chmod("s2.dat", 0444);

    EXPECT_EQ(ListSeriesFiles(),
              (Names{"s.dat", "S1.DAT", "s10.dat", "s2.dat", "s8.dat", "s9.dat", "sa.dat",
                     "sB.Dat"}));
}

TEST(ListSeriesFiles, IsEmptyWhenNothingMatches)
{
    ScratchDirectory scratch;
    ScratchDirectory::WriteFile("data.txt", "1 2\n");
    EXPECT_EQ(ListSeriesFiles(), Names{});
}

TEST(FindFiles, OrdersNamesThatDifferOnlyInCase)
{
    ScratchDirectory scratch;
    for (const char* name : {"sa.dat", "SA.dat", "Sa.dat"})
        ScratchDirectory::WriteFile(name, "");
    // Equal when case is ignored, these names fall back to byte order, where capitals come first:
    // 'A' is 65, 'a' is 97.
    EXPECT_EQ(FindFiles("s*.dat"), (Names{"SA.dat", "Sa.dat", "sa.dat"}));
}
