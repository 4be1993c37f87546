// The owner of the working database: opening, swapping (a file that cannot
// be used changes nothing), reloading after the other program wrote, and
// pausing those reloads.

#include "KadDatabaseOwner.h"
#include "Kadbdatamanager.h"
#include "TestFiles.h"
#include "kad_store_fixture.h"

#include <QDir>

#include <memory>
#include <string>
#include <vector>

namespace {

class DatabaseOwner : public KadStoreTest {
protected:
    void SetUp() override
    {
        KadStoreTest::SetUp();
        // Tables first, so that the next load installs the change counter
        // as it does on every existing file.
        ASSERT_TRUE(owner->Open(dbPath()));
        // Reload must succeed so that the model and the counter are in place before each test body
        // runs.
        ASSERT_TRUE(owner->Reload());
    }

    // Returns the group as stored by the manager, or nullptr when the add fails; tests keep the
    // pointer to check that it survives failed swaps.
    CKadGroup *addGroup(const std::string &name)
    {
        CKadGroup g;
        g.SetName(name);
        return manager.AddGroup(g);
    }
    // Another program adds a person to the file.
    void siblingWrites()
    {
        // Exit code 0 means the helper's insert finished before this returns, so the next check
        // can see it.
        ASSERT_EQ(runSibling({QStringLiteral("insert-person"), QString::fromStdString(dbPath())}), 0);
    }
    // Names are copied in the manager's order, so vector comparisons depend on that order.
    std::vector<std::string> groupNames() const
    {
        std::vector<std::string> out;
        for (const CKadGroup &g : manager.GetGroups())
            out.push_back(g.GetName());
        return out;
    }

    // manager is declared before owner, so it is built first and destroyed last; owner is built
    // from it, and destroying owner detaches the database from it.
    CKadBDataManager manager;
    std::unique_ptr<KadDatabaseOwner> owner = std::make_unique<KadDatabaseOwner>(manager);
};

TEST_F(DatabaseOwner, OpenHandsTheFileToTheManagerAndLetsGoOfItAtTheEnd)
{
    ASSERT_NE(owner->Database(), nullptr);
    EXPECT_EQ(manager.GetDatabase(), owner->Database());
    EXPECT_EQ(owner->Database()->GetPath(), dbPath());
    ASSERT_NE(addGroup("Runners"), nullptr);
    // scalarInt queries the file directly, so a count of 1 shows the group reached the file.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Groups"), 1);

    // Destroying the owner clears the manager's database and groups and leaves no messages in the
    // sink.
    owner.reset();
    EXPECT_EQ(manager.GetDatabase(), nullptr);
    EXPECT_TRUE(manager.GetGroups().empty());
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(DatabaseOwner, SwapLoadsTheOtherFileAndLeavesTheFirstAsItWas)
{
    ASSERT_NE(addGroup("Here"), nullptr);
    const std::string other = env.pathStd(QStringLiteral("other.s3db"));
    {
        // A separate database and manager write one group into the other file; leaving the scope
        // ends both before the swap.
        auto db = std::make_unique<CKadDatabase_BDE>("Other");
        ASSERT_TRUE(db->Open(other));
        CKadBDataManager second(std::move(db));
        CKadGroup g;
        g.SetName("Elsewhere");
        ASSERT_NE(second.AddGroup(g), nullptr);
    }
    // Generation must grow once the model is rebuilt from the new file.
    const uint64_t generation = manager.Generation();

    ASSERT_TRUE(owner->Open(other));
    EXPECT_EQ(owner->Database()->GetPath(), other);
    EXPECT_EQ(manager.GetDatabase(), owner->Database());
    EXPECT_GT(manager.Generation(), generation);
    EXPECT_EQ(groupNames(), std::vector<std::string>{"Elsewhere"});
    ASSERT_NE(addGroup("New there"), nullptr);
    // scalar reads the fixture's own file, which still holds only Here, because New there went
    // into the other file.
    EXPECT_EQ(scalar("SELECT group_concat(Name) FROM Groups"), "Here") << "the first file got nothing";
}

// A named way to prepare a path that Open must refuse; the name also labels the test instance.
struct UnusableFile {
    const char *name;
    // Prepares the path inside the test directory; returns it.
    std::string (*make)(const TestEnv &env);
};

class SwapToAnUnusableFile : public DatabaseOwner, public ::testing::WithParamInterface<UnusableFile> {};

TEST_P(SwapToAnUnusableFile, KeepsTheOpenFileItsModelAndItsRecords)
{
    CKadGroup *kept = addGroup("Kept");
    ASSERT_NE(kept, nullptr);
    CKadDatabase_BDE *before = owner->Database();
    const uint64_t generation = manager.Generation();

    std::string why;
    // On failure Open fills why with a reason and leaves the database, the manager, the model
    // generation and the existing group pointers as they were.
    EXPECT_FALSE(owner->Open(GetParam().make(env), &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(owner->Database(), before);
    EXPECT_EQ(manager.GetDatabase(), before);
    EXPECT_EQ(manager.Generation(), generation) << "the model was not touched";
    // The same pointer is found again, so the existing objects were not rebuilt.
    EXPECT_EQ(manager.FindGroupById(kept->GetID()), kept);
    // Still working on the first file.
    ASSERT_NE(addGroup("Later"), nullptr);
    // Kept plus Later gives 2 rows, both in the original file.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Groups"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SwapToAnUnusableFile,
    ::testing::Values(
        UnusableFile{"NotADatabase",
                     [](const TestEnv &env) {
                         const QString path = env.path(QStringLiteral("damaged.s3db"));
                         // 4096 bytes of x give a file with no SQLite header.
                         EXPECT_TRUE(writeFile(path, std::string(4096, 'x')));
                         return path.toStdString();
                     }},
        UnusableFile{"ADirectory",
                     [](const TestEnv &env) {
                         const QString path = env.path(QStringLiteral("folder.s3db"));
                         // mkpath puts a directory where Open expects a file.
                         EXPECT_TRUE(QDir().mkpath(path));
                         return path.toStdString();
                     }},
        UnusableFile{"InAMissingDirectory",
                     [](const TestEnv &env) { return env.pathStd(QStringLiteral("nowhere/kad.s3db")); }}),
    [](const ::testing::TestParamInfo<UnusableFile> &info) { return std::string(info.param.name); });

TEST_F(DatabaseOwner, ReloadsOnlyAfterTheOtherProgramWroteWithTheHooksAround)
{
    ASSERT_NE(addGroup("Team"), nullptr);
    std::vector<std::string> calls;
    // The hooks record PersonCount, so the strings show that the first hook runs on the old model
    // (0 persons) and the second on the reloaded one (1).
    owner->SetReloadHooks([&] { calls.push_back("before " + std::to_string(manager.PersonCount())); },
                          [&] { calls.push_back("after " + std::to_string(manager.PersonCount())); });

    EXPECT_FALSE(owner->ReloadIfChanged()) << "own writes are not a change by the other program";
    siblingWrites();
    // The first check after the outside write reloads and takes the change as seen, so the next
    // check finds nothing.
    EXPECT_TRUE(owner->ReloadIfChanged());
    EXPECT_FALSE(owner->ReloadIfChanged());
    EXPECT_EQ(calls, (std::vector<std::string>{"before 0", "after 1"}));
    // ChangeReloads is 1, matching the single reload above.
    EXPECT_EQ(owner->ChangeReloads(), 1);
}

TEST_F(DatabaseOwner, APauseStopsTheTimerAndTheLastOneToEndMakesTheReloadAskedFor)
{
    ASSERT_NE(addGroup("Team"), nullptr);
    // The timer runs with a 60000 ms interval; the interval matters only for checking that the
    // timer is stopped and started again.
    owner->RefreshTimer().start(60000);
    const uint64_t generation = manager.Generation();
    {
        // Pauses nest, one given a reference and one a pointer, and the owner stays paused until
        // the last one ends.
        ScopedReloadPause outer(*owner);
        EXPECT_TRUE(owner->Paused());
        EXPECT_FALSE(owner->RefreshTimer().isActive());
        {
            ScopedReloadPause inner(owner.get());
            siblingWrites();
            // While paused, a detected change does not reload; it is kept as ReloadPending.
            EXPECT_FALSE(owner->ReloadIfChanged());
            EXPECT_TRUE(owner->ReloadPending());
        }
        EXPECT_TRUE(owner->Paused()) << "the outer pause still holds";
        EXPECT_FALSE(owner->RefreshTimer().isActive());
        EXPECT_EQ(manager.Generation(), generation);
        // Ending only the inner pause ran no reload, so the generation and the person count are
        // unchanged.
        EXPECT_EQ(manager.PersonCount(), 0);
    }
    // When the last pause ends, it runs the pending reload, clears the flag and restarts the timer
    // that was running before.
    EXPECT_FALSE(owner->Paused());
    EXPECT_FALSE(owner->ReloadPending());
    EXPECT_TRUE(owner->RefreshTimer().isActive());
    EXPECT_GT(manager.Generation(), generation);
    EXPECT_EQ(manager.PersonCount(), 1);
    EXPECT_EQ(owner->ChangeReloads(), 1);
}

TEST_F(DatabaseOwner, APauseWithoutARequestReloadsNothingAndLeavesAStoppedTimerStopped)
{
    const uint64_t generation = manager.Generation();
    {
        ScopedReloadPause pause(*owner);
        siblingWrites();
    }
    // The timer was stopped before the pause, so it stays stopped; no check ran during the pause,
    // so nothing was pending and nothing reloaded.
    EXPECT_FALSE(owner->RefreshTimer().isActive());
    EXPECT_EQ(manager.Generation(), generation);
    // The write is still seen at the next step of the timer.
    EXPECT_TRUE(owner->ReloadIfChanged());
}

TEST_F(DatabaseOwner, AMovedPauseHoldsUntilItsNewHolderEnds)
{
    std::unique_ptr<ScopedReloadPause> held;
    {
        ScopedReloadPause pause(*owner);
        // Moving hands the pause over; the moved-from object leaves its scope without ending it.
        held = std::make_unique<ScopedReloadPause>(std::move(pause));
    }
    EXPECT_TRUE(owner->Paused());
    held.reset();
    EXPECT_FALSE(owner->Paused());
    ScopedReloadPause none(nullptr); // pauses nothing, ends without harm
    EXPECT_FALSE(owner->Paused());
}

TEST_F(DatabaseOwner, TheOwnerOfTheProcessWideManagerIsTheWorkingOne)
{
    // Working returns the owner of the process-wide manager, if any; this fixture's owner wraps a
    // private manager.
    EXPECT_EQ(KadDatabaseOwner::Working(), nullptr) << "a private manager's owner is not the working one";
    {
        // Building an owner around Instance() makes it the working one; its destruction clears
        // that and detaches the database from Instance().
        KadDatabaseOwner working(CKadBDataManager::Instance());
        EXPECT_EQ(KadDatabaseOwner::Working(), &working);
        ASSERT_TRUE(working.Open(env.pathStd(QStringLiteral("working.s3db"))));
        EXPECT_EQ(CKadBDataManager::Instance().GetDatabase(), working.Database());
    }
    EXPECT_EQ(KadDatabaseOwner::Working(), nullptr);
    EXPECT_EQ(CKadBDataManager::Instance().GetDatabase(), nullptr);
}

} // namespace
