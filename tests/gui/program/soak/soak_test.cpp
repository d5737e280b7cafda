#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "effective_user.h"
#include "program_window.h"
#include "memory_in_use.h"
#include "menu_positions.h"
#include "scratch_directory.h"
#include "series_directory.h"
#include "state_model.h"

namespace {

// Names the directory changes among: half are series data files, half only look like them.
constexpr std::array<const char*, 10> kNames = {"s1.dat", "s2.dat", "S3.DAT", "s.dat",      "sab.Dat",
                                                "t1.dat", "s1.txt", "xs3.dat", "s2.dat.bak", "s4.da"};

// Memory the run may end with above what it had after its first hundred actions, both taken in
// the empty state with an empty directory.
constexpr std::size_t kMemorySlack = std::size_t{2} << 20;
constexpr int kMemoryBaselineAction = 100;

struct SoakRun {
    unsigned seed;
    int actions;
    bool unprivileged;  // as "nobody" when root, so that unreadable files cannot be read
};

void PrintTo(const SoakRun& run, std::ostream* out)
{
    *out << "Seed" << run.seed << "With" << run.actions << "Actions" << (run.unprivileged ? "AsNobody" : "");
}

// One random walk through the program's states, the directory changing under it, checked
// against the model after every action.
class SoakWalk {
public:
    explicit SoakWalk(unsigned seed) : random_(seed), model_(kTestTitle) {}

    // Changes the directory a little, then chooses one menu command. Returns what it did.
    std::string Step()
    {
        std::string done;
        const int changes = Pick({4, 3, 1});
        for (int i = 0; i < changes; ++i)
            done += ChangeDirectory() + "; ";
        return done + ChooseCommand();
    }

    // Empty when the window shows what the model says, else the differences.
    std::string Check()
    {
        if (missing_)
            return "the menu item to choose was not in the window\n";
        const WindowState expected = model_.Expected();
        const WindowState shown = window_.State();
        return expected == shown ? std::string() : Differences(expected, shown);
    }

    // Brings the program to its empty state, with an empty directory, through the menus: a
    // state whose memory can be compared with the same state later in the run.
    std::string WindDown()
    {
        for (const char* name : kNames)
            directory_.Remove(name);
        std::string done = "empty the directory; ";
        if (!model_.FreeOffered()) {
            done += Write("s1.dat", RecipeKind::Good, "write") + "; ";
            done += ChooseLoadSeries() + "; ";
        }
        return done + ChooseFreeAllSeries();
    }

    // How often each kind of command ran, for the run's summary.
    std::string Counts() const
    {
        std::ostringstream out;
        out << counts_.completeLoads << " complete loads, " << counts_.partialLoads
            << " loads stopped part-way, " << counts_.filesNotFound << " with no file, "
            << counts_.frees << " Free All Series, " << counts_.toggles << " file items, "
            << counts_.greyed << " greyed commands";
        return out.str();
    }

private:
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // An index drawn with the given weights.
    int Pick(std::initializer_list<double> weights)
    {
        return std::discrete_distribution<int>(weights)(random_);
    }

    std::string ChangeDirectory()
    {
        const std::string name = kNames[static_cast<std::size_t>(Uniform(0, kNames.size() - 1))];
        const bool exists = directory_.entries().contains(name);
        const bool isFile = exists && directory_.entries().at(name).kind == SeriesDirectory::Kind::File;
        // Weighted so that loads complete about as often as they stop part-way, and now and
        // then find no file at all.
        switch (Pick({6, 1, 4, 0.5, 0.5, 0.3})) {
        case 0:
            return Write(name, RecipeKind::Good, "write");
        case 1:
            return Write(name, RecipeKind::Bad, "make bad");
        case 2:
            if (!exists)
                return "keep " + name;
            directory_.Remove(name);
            return "remove " + name;
        case 3:
            if (!isFile)
                return "keep " + name;
            directory_.MakeUnreadable(name);
            return "make unreadable " + name;
        case 4:
            directory_.ReplaceByDirectory(name);
            return "directory " + name;
        default:
            for (const char* each : kNames)
                directory_.Remove(each);
            return "empty the directory";
        }
    }

    std::string Write(const std::string& name, RecipeKind kind, const std::string& verb)
    {
        const SeriesRecipe recipe = RandomRecipe(random_, kind);
        directory_.Write(name, recipe);
        return verb + " " + name + " (" + recipe.summary + ")";
    }

    std::string ChooseCommand()
    {
        const int items = model_.FileItems();
        // Greyed commands are chosen too, now and then: they must do nothing.
        switch (Pick({model_.LoadOffered() ? 6.0 : 1.0, model_.FreeOffered() ? 4.0 : 1.0,
                      items > 0 ? 9.0 : 0.0})) {
        case 0:
            return ChooseLoadSeries();
        case 1:
            return ChooseFreeAllSeries();
        default: {
            const int j = Uniform(0, items - 1);
            model_.DiagramMenuOpened();
            Choose(kDiagramMenu, j);
            model_.ToggleSeries(j);
            ++counts_.toggles;
            return "Diagram item " + std::to_string(j);
        }
        }
    }

    void Choose(int menu, int item)
    {
        if (!window_.Choose(menu, item))
            missing_ = true;
    }

    std::string ChooseLoadSeries()
    {
        model_.FileMenuOpened();
        const bool offered = model_.LoadOffered();
        if (offered) {
            const std::vector<ListedFile> listing = directory_.Listing(UnprivilegedUser::ReadsAnything());
            model_.LoadSeries(listing);
            ++(listing.empty() ? counts_.filesNotFound
                               : model_.LoadOffered() ? counts_.partialLoads : counts_.completeLoads);
        } else {
            ++counts_.greyed;
        }
        Choose(kFileMenu, kLoadSeries);
        return offered ? "Load Series" : "Load Series (greyed)";
    }

    std::string ChooseFreeAllSeries()
    {
        model_.FileMenuOpened();
        const bool offered = model_.FreeOffered();
        if (offered) {
            model_.FreeAllSeries();
            ++counts_.frees;
        } else {
            ++counts_.greyed;
        }
        Choose(kFileMenu, kFreeAllSeries);
        return offered ? "Free All Series" : "Free All Series (greyed)";
    }

    std::mt19937 random_;
    SeriesDirectory directory_;
    StateModel model_;
    ProgramWindow window_;
    bool missing_ = false;
    struct {
        int completeLoads = 0;
        int partialLoads = 0;
        int filesNotFound = 0;
        int frees = 0;
        int toggles = 0;
        int greyed = 0;
    } counts_;
};

// The actions done so far, one numbered line each, in memory taken before the run so that the
// list does not count as the program's growth.
class ActionList {
public:
    explicit ActionList(int actions)
    {
        text_.resize(static_cast<std::size_t>(actions) * kBytesPerAction, ' ');
        text_.clear();
    }
    void Add(const std::string& action)
    {
        text_ += "  " + std::to_string(count_++) + ": " + action + "\n";
    }
    const std::string& text() const { return text_; }
    int count() const { return count_; }

private:
    static constexpr std::size_t kBytesPerAction = 512;
    std::string text_;
    int count_ = 0;
};

// The run of 10,000 actions is the ordinary build's: under a sanitizer it takes minutes, and the
// shorter runs go through the same commands and states.
constexpr bool kLongRun = SERIESPLOT_SOAK_LONG_RUN;

// A run given in the environment replaces the table, to replay one seed.
std::vector<SoakRun> Runs()
{
    if (const char* seed = std::getenv("SERIESPLOT_SOAK_SEED")) {
        const char* actions = std::getenv("SERIESPLOT_SOAK_ACTIONS");
        return {{static_cast<unsigned>(std::strtoul(seed, nullptr, 10)),
                 actions ? std::atoi(actions) : 10000, std::getenv("SERIESPLOT_SOAK_UNPRIVILEGED") != nullptr}};
    }
    std::vector<SoakRun> runs{{7, 2000, true}, {1234567, 2000, false}};
    if (kLongRun)
        runs.insert(runs.begin(), {20261222, 10000, false});
    return runs;
}

class Soak : public ::testing::TestWithParam<SoakRun> {
protected:
    static void SetUpTestSuite() { InitializeProgramTests(); }
};

TEST_P(Soak, FollowsTheStateTableThroughRandomCommands)
{
    const SoakRun run = GetParam();
    ScratchDirectory scratch;
    std::optional<UnprivilegedUser> user;
    if (run.unprivileged) {
        std::filesystem::permissions(".", std::filesystem::perms::all);
        user.emplace();
    }
    SoakWalk walk(run.seed);
    ActionList actions(run.actions + 2);
    const auto failure = [&](const std::string& differences) {
        return "seed " + std::to_string(run.seed) + (run.unprivileged ? " (unprivileged)" : "") +
               ": after action " + std::to_string(actions.count() - 1) +
               " the window differs from the model:\n" + differences + "actions:\n" + actions.text();
    };
    std::size_t baseline = 0;
    for (int i = 0; i < run.actions; ++i) {
        actions.Add(walk.Step());
        if (const std::string differences = walk.Check(); !differences.empty())
            FAIL() << failure(differences);
        if (i + 1 == kMemoryBaselineAction) {
            actions.Add(walk.WindDown());
            if (const std::string differences = walk.Check(); !differences.empty())
                FAIL() << failure(differences);
            baseline = MemoryInUse();
        }
    }
    if (run.actions < kMemoryBaselineAction)
        return;
    actions.Add(walk.WindDown());
    if (const std::string differences = walk.Check(); !differences.empty())
        FAIL() << failure(differences);
    const std::size_t end = MemoryInUse();
    std::cout << "seed " << run.seed << ": " << run.actions << " actions (" << walk.Counts()
              << "), 0 divergences; memory in use after " << kMemoryBaselineAction
              << " actions " << baseline / 1024 << " KiB, at the end " << end / 1024 << " KiB\n";
    EXPECT_LE(end, baseline + kMemorySlack)
        << "seed " << run.seed << ": memory grew by " << (end - baseline) / 1024 << " KiB";
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, ::testing::ValuesIn(Runs()));

}  // namespace
