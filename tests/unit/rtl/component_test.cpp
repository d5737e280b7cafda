/*
 * Builds small trees of owned components and destroys them in different ways, while Logged objects
 * append their names to a log they share by reference. The order of that log shows when each was
 * destroyed, and the owner's count and index lookups show what it still lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes.h"
#include "sysutils.h"

namespace {

// Writes its name into a shared log when destroyed.
class Logged : public TComponent {
public:
    Logged(TComponent* owner, std::string name, std::vector<std::string>& log)
        : TComponent(owner), log_(log)
    {
        Name = std::move(name);
    }
    ~Logged() override { log_.push_back(Name); }

private:
    std::vector<std::string>& log_;
};

TEST(Component, OwnerDestroysWhatItOwnsMostRecentFirst)
{
    // Declared outside the inner scope because the destructors that run at its closing brace still
    // write to it.
    std::vector<std::string> log;
    {
        Logged owner(nullptr, "owner", log);
        new Logged(&owner, "first", log);
        auto* second = new Logged(&owner, "second", log);
        new Logged(second, "grandchild", log);
        EXPECT_EQ(owner.ComponentCount(), 2);
    }
    // A derived destructor's body runs before its base class's, so an owner logs itself ahead of
    // what it owns: second precedes grandchild, and first comes last.
    EXPECT_EQ(log, (std::vector<std::string>{"owner", "second", "grandchild", "first"}));
}

TEST(Component, DestroyingOneExplicitlyTakesItOffItsOwner)
{
    std::vector<std::string> log;
    {
        Logged owner(nullptr, "owner", log);
        auto* first = new Logged(&owner, "first", log);
        new Logged(&owner, "second", log);
        delete first;
        ASSERT_EQ(owner.ComponentCount(), 1);
        EXPECT_EQ(owner.Components(0)->Name, "second");
    }
    EXPECT_EQ(log, (std::vector<std::string>{"first", "owner", "second"}));
}

TEST(Component, ComponentsOutsideTheListRaiseListError)
{
    TComponent owner(nullptr);
    new TComponent(&owner);
    EXPECT_NO_THROW(owner.Components(0));
    // With one component owned, 0 is the sole valid index; -1 and 1 are its nearest neighbours.
    for (int index : {-1, 1}) {
        try {
            owner.Components(index);
            ADD_FAILURE() << "no error for " << index;
        } catch (const EListError& error) {
            EXPECT_EQ(error.Message(), "List index out of bounds (" + std::to_string(index) + ")");
        }
    }
}

}  // namespace
