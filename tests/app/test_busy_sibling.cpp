// The main window while the other program writes the same file: reloads
// wait until the operation that opened a message box or dialog has
// returned, and records the other program replaced under the same ID are
// left alone.

#include "BrowserFixture.h"
#include "KadDatabaseOwner.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QProcess>

#include <string>

namespace {

// Fixture for tests that run the sibling program against the working file while the main window's
// model is loaded, then check both the file and the reloaded model.
class BusySibling : public BrowserFixture {
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        // The change counter's triggers go on from the second load of a file.
        ASSERT_TRUE(form->DatabaseOwner().Reload());
    }

    // Runs the sibling program on the working file; its standard output.
    QByteArray sibling(const QStringList &args)
    {
        QProcess p;
        // The command goes first and the working file's path second, then the remaining arguments,
        // so {"replace-person", "7"} runs the sibling as replace-person <db> 7.
        p.start(QStringLiteral(KAD_SIBLING_EXE), QStringList{args.first(), dbPath()} + args.mid(1));
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return p.readAllStandardOutput();
    }
    // Lets the reloads held off by closed boxes run, as the main event loop
    // does once the operation has returned.
    void backInTheEventLoop()
    {
        // Each pass handles the events posted so far; after ten passes it stops, so a reload that
        // never resumes fails the check below instead of hanging the test.
        for (int i = 0; i < 10 && form->DatabaseOwner().Paused(); ++i)
            QCoreApplication::processEvents();
        EXPECT_FALSE(form->DatabaseOwner().Paused());
    }
    std::string personRow(int id)
    {
        // quote() keeps NULL apart from an empty string, and joining every column into one string
        // lets a single comparison cover the whole row.
        return scalarText("SELECT quote(ID)||quote(LastName)||quote(FirstName)||quote(GroupID)||quote(Height)||"
                          "quote(Weight)||quote(DateOfBirth)||quote(Created) FROM Persons WHERE ID = "
                          + std::to_string(id));
    }
};

// A message box opened in the middle of a reload (the test tables cannot be
// registered) while the other program writes and the refresh timer fires.
TEST_F(BusySibling, AReloadAskedForWhileABoxIsOpenRunsAfterTheOperation)
{
    const int gid = addGroup("Team")->GetID(); // the record goes with the reloads
    tree().Build(gid, -1);
    // Recreating TestReferences with only two columns makes the reload fail to register the test
    // tables, which is what opens the message box.
    exec("DROP TABLE TestReferences");
    exec("CREATE TABLE TestReferences ( ID integer primary key not null, Software varchar(100))");
    // A sink whose first message box runs whileOpen; std::exchange clears the callback so a second
    // message does not start the sibling again.
    struct TimerInTheBox : RecordingSink {
        std::function<void()> whileOpen;
        void show(const std::string &text, const std::string &caption, Notify::Icon icon) override
        {
            RecordingSink::show(text, caption, icon);
            if (auto f = std::exchange(whileOpen, nullptr))
                f();
        }
    } box;
    // -1 shows whether the callback ran at all, since 0 is the value the test expects.
    int reloadsInTheBox = -1;
    bool pausedInTheBox = false;
    box.whileOpen = [&] {
        sibling({QStringLiteral("insert-person")});
        form->TriggerTimerTimer(); // the refresh timer fires in the box's event loop
        reloadsInTheBox = form->ReloadCount();
        pausedInTheBox = form->DatabaseOwner().Paused();
    };

    browser().RefreshDatabase();

    EXPECT_FALSE(box.messages.empty()) << "the broken table gave its message";
    // While the box is open the timer's reload is held and the owner stays paused, so the model
    // has not seen the sibling's person yet.
    EXPECT_EQ(reloadsInTheBox, 0);
    EXPECT_TRUE(pausedInTheBox);
    EXPECT_EQ(form->ReloadCount(), 0) << "not before the operation has returned";
    EXPECT_EQ(dm().PersonCount(), 0);
    backInTheEventLoop();
    EXPECT_EQ(form->ReloadCount(), 1);
    EXPECT_EQ(dm().PersonCount(), 1) << "the other program's person is there after the reload";
    EXPECT_NE(tree().FindGroupNode(gid), nullptr);
}

TEST_F(BusySibling, ADialogHoldsReloadsOffUntilItsCommandHasReturned)
{
    CKadGroup *g = addGroup("Team");
    CKadPerson *p = addPerson(g, "Ek", "Jan");
    const int pid = p->GetID();
    tree().Build(-1, pid);
    // A reload raises the generation, so an unchanged value inside the dialog shows that no reload
    // ran there.
    const uint64_t generation = dm().Generation();
    onDialog = [&](QDialog &d) {
        sibling({QStringLiteral("insert-person")});
        form->TriggerTimerTimer();
        EXPECT_EQ(dm().Generation(), generation) << "no reload under the open dialog";
        d.findChild<QLineEdit *>(QStringLiteral("LastNameEdit"))->setText(QStringLiteral("Aho"));
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(tree().EditPerson(false));
    // p is still the pointer taken before the dialog, which only holds because no reload replaced
    // the model's objects.
    EXPECT_EQ(p->GetLastName(), "Aho") << "the record the command began with is still the stored one";
    backInTheEventLoop();
    EXPECT_GT(dm().Generation(), generation);
    // Two persons: Jan and the one the sibling inserted.
    EXPECT_EQ(dm().PersonCount(), 2);
    EXPECT_EQ(dm().FindPersonById(pid)->GetLastName(), "Aho");
}

// name becomes the test's suffix, and run chooses whether the swap happens in a yes/no question or
// in the edit dialog.
struct SwapCase {
    const char *name;
    // The model was read again while the question or dialog was open.
    bool reloaded;
    // Runs the command; the sibling swaps the record while it waits for the
    // user (runSwap).
    void (*run)(BusySibling &fixture, KADDBTreeView &tree, const std::function<void()> &runSwap,
                std::function<int(QDialog &)> &onDialog);
};

class ReplacedUnderTheSameId : public BusySibling, public ::testing::WithParamInterface<SwapCase> {
public:
    // Always answers yes, so the remove command goes ahead with whatever the sibling left under
    // that ID.
    struct SwappingSink : RecordingSink {
        std::function<void()> duringQuestion;
        bool askYesNo(const std::string &text, const std::string &caption, Notify::Icon icon) override
        {
            RecordingSink::askYesNo(text, caption, icon);
            if (auto f = std::exchange(duringQuestion, nullptr))
                f();
            return true;
        }
    };
};

TEST_P(ReplacedUnderTheSameId, LeavesTheOtherProgramsPersonAndItsTestAlone)
{
    CKadGroup *g = addGroup("Team");
    CKadPerson *alice = addPerson(g, "Aho", "Alice");
    const int id = alice->GetID();
    ASSERT_GT(addAstrand(alice, day(2024, 1, 2)), 0);
    tree().Build(-1, id);
    SwappingSink answers;
    std::string bobBefore;
    const std::function<void()> swap = [&] {
        const QByteArray out = sibling({QStringLiteral("replace-person"), QString::number(id)});
        // The sibling reports the ID it stored the replacement under, and it must be the same ID
        // Alice had.
        ASSERT_TRUE(out.startsWith("person " + QByteArray::number(id) + "\n")) << out.toStdString();
        bobBefore = personRow(id);
        if (GetParam().reloaded) {
            // Setting the same database again and refreshing stands in for a timer reload, so the
            // command continues against a freshly read model.
            dm().SetDatabase(dm().GetDatabase());
            form->RefreshAfterChange(form->CurrentGroupId(), form->CurrentPersonId());
        }
    };
    // The remove command asks a question; the edit command reaches swap through onDialog instead.
    answers.duringQuestion = swap;

    GetParam().run(*this, tree(), swap, onDialog);

    ASSERT_FALSE(bobBefore.empty());
    EXPECT_EQ(personRow(id), bobBefore) << "Bob's row is as the other program stored it";
    // Exactly one Astrand test row remains for the ID, so the command deleted none and added none.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Korvel725AstrandTests WHERE PersonID = " + std::to_string(id)), 1);
    EXPECT_TRUE(answers.saw(KadStore::ChangedElsewhereText)) << ::testing::PrintToString(answers.texts());
    backInTheEventLoop();
    // After the held reloads have run, the timer reads the file again, and the model then shows
    // the replacement person Bob.
    form->TriggerTimerTimer();
    ASSERT_NE(dm().FindPersonById(id), nullptr);
    EXPECT_EQ(dm().FindPersonById(id)->GetFirstName(), "Bob");
    EXPECT_EQ(dm().AstrandTestsOf(dm().FindPersonById(id)).size(), 1u);
}

void removeSelected(BusySibling &, KADDBTreeView &tree, const std::function<void()> &,
                    std::function<int(QDialog &)> &)
{
    EXPECT_FALSE(tree.RemoveSelectedPerson());
}

void editSelected(BusySibling &, KADDBTreeView &tree, const std::function<void()> &runSwap,
                  std::function<int(QDialog &)> &onDialog)
{
    // runSwap is captured by reference, which works because it refers to swap in the test body,
    // and swap lives until the test ends.
    onDialog = [&runSwap](QDialog &d) {
        runSwap();
        d.findChild<QLineEdit *>(QStringLiteral("LastNameEdit"))->setText(QStringLiteral("Edited"));
        return int(QDialog::Accepted);
    };
    EXPECT_FALSE(tree.EditPerson(false));
}

// The lambda names each instance by its case, giving names such as
// Commands/ReplacedUnderTheSameId.LeavesTheOtherProgramsPersonAndItsTestAlone/EditAfterReload.
INSTANTIATE_TEST_SUITE_P(Commands, ReplacedUnderTheSameId,
                         ::testing::Values(SwapCase{"Remove", false, removeSelected},
                                           SwapCase{"RemoveAfterReload", true, removeSelected},
                                           SwapCase{"Edit", false, editSelected},
                                           SwapCase{"EditAfterReload", true, editSelected}),
                         [](const ::testing::TestParamInfo<SwapCase> &info) { return std::string(info.param.name); });

TEST_F(BusySibling, AddPersonIntoAGroupTheOtherProgramRemovedStoresNothingAndSaysSo)
{
    CKadGroup *g = addGroup("Team");
    const int gid = g->GetID();
    tree().Build(gid, -1);
    onDialog = [&](QDialog &d) {
        // The group is deleted while the add dialog is still open, so saving the new person finds
        // its group gone.
        sibling({QStringLiteral("exec"), QStringLiteral("DELETE FROM Groups WHERE ID = %1").arg(gid)});
        d.findChild<QLineEdit *>(QStringLiteral("FirstNameEdit"))->setText(QStringLiteral("Carl"));
        d.findChild<QLineEdit *>(QStringLiteral("LastNameEdit"))->setText(QStringLiteral("Cole"));
        return int(QDialog::Accepted);
    };
    // The argument true makes EditPerson add a new person rather than edit the selected one.
    EXPECT_FALSE(tree().EditPerson(true));
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Persons"), 0);
    // Exactly one message is shown, and it is the changed-elsewhere text.
    EXPECT_EQ(sink.texts(), std::vector<std::string>{KadStore::ChangedElsewhereText});
    backInTheEventLoop();
    form->TriggerTimerTimer();
    EXPECT_EQ(dm().FindGroupById(gid), nullptr) << "the model follows the file";
}

} // namespace
