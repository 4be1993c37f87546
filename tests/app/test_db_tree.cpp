/*
 * Tests the main browser's database tree. It has a root with groups and persons beneath it, and a
 * test container node. Selecting a node sets the browser view and the status bar, and the tree's
 * commands remove, move, add and edit groups and persons. Questions go to the recording sink,
 * whose queued answers decide each one; results are checked in the model, the tree nodes and SQL
 * counts on the file. The TreeReload cases reload the model while a dialog or question is open,
 * and the command must then act on the reloaded records.
 */
#include "BrowserFixture.h"

#include "Kaddragdata.h"

#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>

namespace {

using Tree = BrowserFixture;

// Text of each child in order. A null node gives an empty list, because the loop condition tests
// node first.
QStringList childTexts(const QTreeWidgetItem *node)
{
    QStringList out;
    for (int i = 0; node && i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}

TEST_F(Tree, BuildWithoutSelectionShowsTheDatabaseAndNoCurrentRecord)
{
    CKadGroup *b = addGroup("beta");
    CKadGroup *a = addGroup("Alpha");
    addGroup("Alpha"); // two groups of one name are both shown
    addPerson(b, "Zeta", "Z");
    addPerson(b, "adams", "A");
    tree().Build(-1, -1);

    ASSERT_EQ(tree().topLevelItemCount(), 2);
    EXPECT_EQ(tree().topLevelItem(0), tree().RootNode());
    EXPECT_EQ(tree().RootNode()->text(0), QStringLiteral("Database"));
    EXPECT_EQ(tree().topLevelItem(1)->text(0), QStringLiteral("Test Container"));
    // Groups sort by name without regard to case, so "Alpha" comes before "beta"; persons too, so
    // "adams" comes before "Zeta". A person's text is last name, then first name.
    EXPECT_EQ(childTexts(tree().RootNode()),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("Alpha"), QStringLiteral("beta")}));
    EXPECT_EQ(tree().FindGroupNode(a->GetID())->childCount(), 0);
    EXPECT_EQ(childTexts(tree().FindGroupNode(b->GetID())),
              (QStringList{QStringLiteral("adams A"), QStringLiteral("Zeta Z")}));
    // Images identify the node kinds.
    EXPECT_EQ(KADDBTreeView::NodeImage(tree().RootNode()), 1);
    // Node images are 1 for the root, 2 for a group, 3 for a person and 4 for the container.
    EXPECT_EQ(KADDBTreeView::NodeImage(tree().FindGroupNode(b->GetID())), 2);
    EXPECT_EQ(KADDBTreeView::NodeImage(tree().FindGroupNode(b->GetID())->child(0)), 3);
    EXPECT_EQ(KADDBTreeView::NodeImage(tree().ContainerNode()), 4);

    // With no selection the root is current and neither a group nor a person is, so both status
    // texts show " - - - ".
    EXPECT_EQ(tree().currentItem(), tree().RootNode());
    EXPECT_EQ(browser().View(), TMainBrowserForm::DatabaseView);
    EXPECT_EQ(form->CurrentGroup(), nullptr);
    EXPECT_EQ(form->CurrentPerson(), nullptr);
    EXPECT_EQ(form->GroupStatusText(), QStringLiteral(" - - - "));
    EXPECT_EQ(form->PersonStatusText(), QStringLiteral(" - - - "));
}

TEST_F(Tree, BuildSelectsByIdAndSetsTheStatusTexts)
{
    CKadGroup *g = addGroup("Runners");
    CKadPerson *p = addPerson(g, "Virtanen", "Aino");
    const int gid = g->GetID(), pid = p->GetID();
    // A person ID selects its node at level 2 and makes its group current too. A group ID selects
    // level 1. An ID matching no record (99999 for a person, 4242 for a group) leaves the root
    // current at level 0 in the database view.
    const struct {
        int groupId, personId;
        int level;
        int view;
        const char *groupText, *personText;
    } cases[] = {
        {gid, -1, 1, TMainBrowserForm::GroupView, "Runners", " - - - "},
        {-1, pid, 2, TMainBrowserForm::PersonView, "Runners", "Virtanen Aino"},
        {-1, 99999, 0, TMainBrowserForm::DatabaseView, " - - - ", " - - - "}, // gone
        {4242, -1, 0, TMainBrowserForm::DatabaseView, " - - - ", " - - - "},
    };
    for (const auto &c : cases) {
        tree().Build(c.groupId, c.personId);
        // Labels each failure with "group/person" IDs.
        SCOPED_TRACE(std::to_string(c.groupId) + "/" + std::to_string(c.personId));
        EXPECT_EQ(KADDBTreeView::NodeLevel(tree().currentItem()), c.level);
        EXPECT_EQ(browser().View(), c.view);
        EXPECT_EQ(form->GroupStatusText().toStdString(), c.groupText);
        EXPECT_EQ(form->PersonStatusText().toStdString(), c.personText);
        // The level decides which of the current person and group are set.
        EXPECT_EQ(form->CurrentPerson(), c.level == 2 ? p : nullptr);
        EXPECT_EQ(form->CurrentGroup(), c.level >= 1 ? g : nullptr);
    }
}

TEST_F(Tree, EachNodeKindSetsTheViewAndTheStatusBar)
{
    CKadGroup *g = addGroup("Runners");
    CKadPerson *p = addPerson(g, "Virtanen", "Aino");
    tree().Build(-1, -1);
    const struct {
        QTreeWidgetItem *node;
        int view;
        const char *groupText, *personText;
    } cases[] = {
        {tree().FindPersonNode(p->GetID()), TMainBrowserForm::PersonView, "Runners", "Virtanen Aino"},
        {tree().ContainerNode(), TMainBrowserForm::ContainerView, " - - - ", " - - - "},
        {tree().FindGroupNode(g->GetID()), TMainBrowserForm::GroupView, "Runners", " - - - "},
        {tree().RootNode(), TMainBrowserForm::DatabaseView, " - - - ", " - - - "},
    };
    // Visiting person, container, group and root in that order shows that each selection sets both
    // status texts afresh. For example, the container clears the group and person left by the
    // person node.
    for (const auto &c : cases) {
        tree().setCurrentItem(c.node);
        EXPECT_EQ(browser().View(), c.view);
        EXPECT_EQ(form->GroupStatusText().toStdString(), c.groupText);
        EXPECT_EQ(form->PersonStatusText().toStdString(), c.personText);
    }
    tree().setCurrentItem(tree().FindGroupNode(g->GetID()));
    EXPECT_EQ(tree().SelectedGroup(), g);
    EXPECT_EQ(tree().SelectedPerson(), nullptr);
    // The person is picked among the group node's children, and the group stays selected.
    tree().SelectPersonChild(p->GetID());
    EXPECT_EQ(tree().SelectedPerson(), p);
    EXPECT_EQ(tree().SelectedGroup(), g);
    tree().SelectPersonChild(12345); // no match: nothing happens
    EXPECT_EQ(tree().SelectedPerson(), p);
}

TEST_F(Tree, RemovingAPersonAsksFirstAndTakesItsTests)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *p = addPerson(g, "Ek", "Jan");
    addAstrand(p, day(2024, 1, 1));
    addWHO(p, day(2024, 1, 2));
    const int pid = p->GetID();

    // Runs once answering no and once yes. Each run asks one question naming the person and its
    // two tests. No keeps the node and the rows; yes removes the person and its tests from the
    // file.
    for (bool yes : {false, true}) {
        tree().Build(-1, pid);
        sink.messages.clear();
        sink.answers = {yes};
        EXPECT_EQ(tree().RemoveSelectedPerson(), yes);
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].text,
                  "Remove person 'Ek Jan' from the database?\n\nThe person's 2 tests are removed with the person.");
        EXPECT_TRUE(sink.messages[0].question);
        EXPECT_EQ(sink.messages[0].icon, Notify::Icon::Question);
        EXPECT_EQ(tree().FindPersonNode(pid) != nullptr, !yes);
        EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Persons"), yes ? 0 : 1);
        EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Korvel725AstrandTests"), yes ? 0 : 1);
    }
    // Afterwards the group is shown.
    EXPECT_EQ(browser().View(), TMainBrowserForm::GroupView);
    EXPECT_EQ(form->CurrentPerson(), nullptr);
}

TEST_F(Tree, TheRemovalQuestionCountsThePersonsTests)
{
    CKadGroup *g = addGroup("G");
    // The second paragraph depends on the count: none for 0 tests, "test is" for 1, and "N tests
    // are" for more.
    const struct {
        const char *last;
        int tests;
        const char *question;
    } cases[] = {
        {"Aho", 0, "Remove person 'Aho Test' from the database?"},
        {"Berg", 1, "Remove person 'Berg Test' from the database?\n\nThe person's test is removed with the person."},
        {"Dahl", 3,
         "Remove person 'Dahl Test' from the database?\n\nThe person's 3 tests are removed with the person."},
    };
    for (const auto &c : cases) {
        // With only a last name given, the person shows as "<last> Test", as the expected
        // questions show.
        CKadPerson *p = addPerson(g, c.last);
        for (int i = 0; i < c.tests; ++i)
            addYMCA(p, day(2024, 1, 1 + i));
        tree().Build(-1, p->GetID());
        sink.messages.clear();
        // Each answer is no, so every person stays and the next case adds another to the same
        // group.
        sink.answers = {false};
        EXPECT_FALSE(tree().RemoveSelectedPerson());
        ASSERT_EQ(sink.messages.size(), 1u) << c.last;
        EXPECT_EQ(sink.messages[0].text, c.question);
    }
}

TEST_F(Tree, ARefusedPersonRemovalLeavesTheNode)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *p = addPerson(g, "Ek", "Jan");
    const int pid = p->GetID();
    otherProgramKeepsTestOf(p);
    tree().Build(-1, pid);
    sink.answers = {true};
    // Even after the yes, the removal is refused with a message about the other program's tests.
    // That message puts the first name first, unlike the tree. The node stays current and the
    // person stays in the model.
    EXPECT_FALSE(tree().RemoveSelectedPerson());
    EXPECT_TRUE(sink.saw("Person 'Jan Ek'\nhas test(s) in the 'Korvel 640 Rower'.\n\n"
                         "Please first remove test(s) from the other software."));
    ASSERT_NE(tree().FindPersonNode(pid), nullptr);
    EXPECT_EQ(tree().currentItem(), tree().FindPersonNode(pid));
    EXPECT_NE(dm().FindPersonById(pid), nullptr);
}

TEST_F(Tree, RemovingAGroupNeedsAGroupNodeAndTwoYes)
{
    CKadGroup *g = addGroup("Team");
    CKadPerson *a = addPerson(g, "A");
    CKadPerson *b = addPerson(g, "B");
    addAstrand(a, day(2024, 1, 1));
    addYMCA(b, day(2024, 1, 2));
    const int gid = g->GetID();

    tree().Build(-1, a->GetID());
    // With a person node selected, the removal fails at once with one message and asks no
    // question.
    EXPECT_FALSE(tree().RemoveSelectedGroup());
    EXPECT_EQ(sink.texts(), (std::vector<std::string>{"Removing aborted, because the group contains persons.\n"
                                                      "To remove a group, first remove all the persons in it."}));

    // Both questions must be answered yes. A no to the first stops after one question, and a no to
    // the second after two. Either way the group node and both persons remain.
    const struct {
        std::deque<bool> answers;
        std::size_t questions;
    } refusals[] = {{{false}, 1}, {{true, false}, 2}};
    for (const auto &r : refusals) {
        tree().Build(gid, -1);
        sink.messages.clear();
        sink.answers = r.answers;
        EXPECT_FALSE(tree().RemoveSelectedGroup());
        EXPECT_EQ(sink.messages.size(), r.questions);
        EXPECT_NE(tree().FindGroupNode(gid), nullptr);
        EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Persons"), 2);
    }
    // sink.messages still holds the last refusal's two questions, in the order asked.
    EXPECT_EQ(sink.messages[0].text, "Remove group 'Team' from the database?");
    EXPECT_EQ(sink.messages[1].text, "Are you sure?\nThis deletes all persons included in the qroup and their tests.");

    sink.answers = {true, true};
    // Two yes answers remove the group, both persons and their tests, and the view returns to the
    // database.
    EXPECT_TRUE(tree().RemoveSelectedGroup());
    EXPECT_EQ(tree().FindGroupNode(gid), nullptr);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Groups"), 0);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Persons"), 0);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Korvel725AstrandTests") + scalarInt("SELECT COUNT(*) FROM Korvel725YMCATests"), 0);
    EXPECT_EQ(browser().View(), TMainBrowserForm::DatabaseView);
}

TEST_F(Tree, AGroupWithAPersonThatCannotGoStays)
{
    CKadGroup *g = addGroup("Team");
    CKadPerson *first = addPerson(g, "A-first");
    CKadPerson *kept = addPerson(g, "B-kept");
    CKadPerson *last = addPerson(g, "C-last");
    const int gid = g->GetID(), firstId = first->GetID(), keptId = kept->GetID(), lastId = last->GetID();
    otherProgramKeepsTestOf(kept);
    tree().Build(gid, -1);
    sink.answers = {true, true};
    // The removal goes on past the person that cannot go: the first and last persons are removed,
    // the kept one stays, and so do the group and its node with only that child.
    EXPECT_FALSE(tree().RemoveSelectedGroup());
    ASSERT_NE(tree().FindGroupNode(gid), nullptr);
    EXPECT_EQ(childTexts(tree().FindGroupNode(gid)), QStringList{QStringLiteral("B-kept Test")});
    EXPECT_EQ(dm().FindPersonById(firstId), nullptr);
    EXPECT_EQ(dm().FindPersonById(lastId), nullptr);
    EXPECT_NE(dm().FindPersonById(keptId), nullptr);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Groups"), 1);
    EXPECT_EQ(browser().View(), TMainBrowserForm::GroupView);
}

TEST_F(Tree, DroppingAPersonOnAGroupMovesItAfterTheQuestion)
{
    CKadGroup *from = addGroup("From");
    CKadGroup *to = addGroup("To");
    CKadPerson *p = addPerson(from, "Ek", "Jan");
    const int tid = addAstrand(p, day(2024, 3, 3));
    const int pid = p->GetID(), fromId = from->GetID(), toId = to->GetID();
    tree().Build(-1, pid);

    // A dragged person may be dropped only on a group node, not on the root or the container.
    std::unique_ptr<QMimeData> mime(tree().mimeData({tree().FindPersonNode(pid)}));
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(tree().CanDrop(tree().FindGroupNode(toId), mime.get()));
    EXPECT_FALSE(tree().CanDrop(tree().RootNode(), mime.get()));
    EXPECT_FALSE(tree().CanDrop(tree().ContainerNode(), mime.get()));

    sink.answers = {false};
    // After a no, HandleDrop returns false and the stored GroupID is unchanged.
    EXPECT_FALSE(tree().HandleDrop(tree().FindGroupNode(toId), mime.get()));
    EXPECT_EQ(sink.texts(), (std::vector<std::string>{"Really move person 'Ek Jan' from group 'From' to group 'To'"}));
    EXPECT_EQ(scalarInt("SELECT GroupID FROM Persons"), fromId);

    sink.answers = {true};
    EXPECT_TRUE(tree().HandleDrop(tree().FindGroupNode(toId), mime.get()));
    EXPECT_EQ(scalarInt("SELECT GroupID FROM Persons"), toId);
    EXPECT_EQ(childTexts(tree().FindGroupNode(toId)), QStringList{QStringLiteral("Ek Jan")});
    EXPECT_TRUE(childTexts(tree().FindGroupNode(fromId)).isEmpty());
    // The same stored record moved: its tests are still its own.
    EXPECT_EQ(dm().FindPersonById(pid), p);
    EXPECT_EQ(p->GetGroup(), to);
    EXPECT_EQ(from->GetPersonCount(), 0u);
    EXPECT_EQ(to->GetPersonCount(), 1u);
    ASSERT_EQ(dm().AstrandTestsOf(p).size(), 1u);
    EXPECT_EQ(dm().AstrandTestsOf(p).front().GetID(), tid);
    EXPECT_EQ(form->GroupStatusText(), QStringLiteral("To"));

    // A reload reads the same.
    dm().SetDatabase(dm().GetDatabase());
    // After a reload from the file, the person still belongs to the new group.
    ASSERT_NE(dm().FindPersonById(pid), nullptr);
    EXPECT_EQ(dm().FindPersonById(pid)->GetGroup()->GetID(), toId);
}

TEST_F(Tree, DroppingAPersonOnItsOwnGroupAsksAndKeepsIt)
{
    CKadGroup *g = addGroup("Home");
    CKadPerson *p = addPerson(g, "Ek", "Jan");
    addPerson(g, "Aho", "Eva");
    const int pid = p->GetID(), gid = g->GetID();
    tree().Build(-1, pid);
    std::unique_ptr<QMimeData> mime(tree().mimeData({tree().FindPersonNode(pid)}));
    sink.answers = {true};
    // A drop on its own group still asks once and returns true on yes. The group keeps both
    // persons, once each and sorted, and the stored GroupID is unchanged.
    EXPECT_TRUE(tree().HandleDrop(tree().FindGroupNode(gid), mime.get()));
    EXPECT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(childTexts(tree().FindGroupNode(gid)), (QStringList{QStringLiteral("Aho Eva"), QStringLiteral("Ek Jan")}));
    EXPECT_EQ(g->GetPersonCount(), 2u);
    EXPECT_EQ(scalarInt("SELECT GroupID FROM Persons WHERE ID = " + std::to_string(pid)), gid);
}

TEST_F(Tree, ContentsRowsDropOnlyOnTheContainer)
{
    CKadGroup *g = addGroup("G");
    addPerson(g, "Ek");
    tree().Build(-1, -1);
    const struct {
        int kind;
        bool onContainer;
    } cases[] = {{RowGroup, true}, {RowPerson, true}, {RowAstrand, true}, {RowYMCA, true}};
    for (const auto &c : cases) {
        std::unique_ptr<QMimeData> mime(KadDrag::ContentsRow(c.kind, 1));
        EXPECT_EQ(tree().CanDrop(tree().ContainerNode(), mime.get()), c.onContainer);
        EXPECT_FALSE(tree().CanDrop(tree().FindGroupNode(g->GetID()), mime.get())) << c.kind;
        EXPECT_FALSE(tree().CanDrop(tree().RootNode(), mime.get())) << c.kind;
    }
}

TEST_F(Tree, AddAndEditThroughTheDialogsStoreAndRename)
{
    tree().Build(-1, -1);
    // Each onDialog handler fills in the dialog that the next action opens; returning Accepted
    // closes it as accepted.
    onDialog = [](QDialog &d) {
        d.findChild<QLineEdit *>(QStringLiteral("NameEdit"))->setText(QStringLiteral("Swimmers"));
        return int(QDialog::Accepted);
    };
    // Adding a group selects its node, shows the group view and enables the add-person action.
    form->action(QStringLiteral("AddGroupToolButtonAction"))->trigger();
    ASSERT_EQ(dm().GetGroups().size(), 1u);
    const int gid = dm().GetGroups().front().GetID();
    EXPECT_EQ(tree().currentItem(), tree().FindGroupNode(gid));
    EXPECT_EQ(browser().View(), TMainBrowserForm::GroupView);
    EXPECT_TRUE(actionOn("AddPersonToolButtonAction"));

    onDialog = [](QDialog &d) {
        d.findChild<QLineEdit *>(QStringLiteral("FirstNameEdit"))->setText(QStringLiteral("Aino"));
        d.findChild<QLineEdit *>(QStringLiteral("LastNameEdit"))->setText(QStringLiteral("Virtanen"));
        // This handler clicks OK itself and returns the dialog's own result, so the OK button's
        // handling decides the outcome.
        d.findChild<QPushButton *>(QStringLiteral("OKBitBtn"))->click();
        return d.result();
    };
    form->action(QStringLiteral("AddPersonToolButtonAction"))->trigger();
    ASSERT_EQ(dm().PersonCount(), 1);
    EXPECT_EQ(tree().currentItem()->text(0), QStringLiteral("Virtanen Aino"));
    EXPECT_EQ(form->PersonStatusText(), QStringLiteral("Virtanen Aino"));
    // The stored Weight is checked even though the handler never set one.
    EXPECT_EQ(scalarInt("SELECT Weight FROM Persons"), 70000);

    onDialog = [](QDialog &d) {
        d.findChild<QLineEdit *>(QStringLiteral("LastNameEdit"))->setText(QStringLiteral("Korhonen"));
        return int(QDialog::Accepted);
    };
    // The edit renames the tree node, the type label and the stored last name.
    form->action(QStringLiteral("EditPersonToolButtonAction"))->trigger();
    EXPECT_EQ(tree().currentItem()->text(0), QStringLiteral("Korhonen Aino"));
    EXPECT_EQ(browser().TypeLabel->text(), QStringLiteral("Korhonen Aino"));
    EXPECT_EQ(dm().GetGroups().front().GetMembers().front().GetLastName(), "Korhonen");

    // Without a suitable node the edit commands do nothing.
    tree().SelectRoot();
    // EditPerson is tried with both flag values, and each call returns false, as does EditGroup.
    EXPECT_FALSE(tree().EditGroup(false));
    EXPECT_FALSE(tree().EditPerson(false));
    EXPECT_FALSE(tree().EditPerson(true));
}

TEST_F(Tree, AFailedWriteLeavesTheRecordInMemoryAsItWas)
{
    CKadGroup *g = addGroup("Old name");
    tree().Build(g->GetID(), -1);
    // A trigger that refuses every update stands in for a write that fails.
    exec("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON Groups BEGIN SELECT RAISE(ABORT, 'refused'); END");
    onDialog = [](QDialog &d) {
        d.findChild<QLineEdit *>(QStringLiteral("NameEdit"))->setText(QStringLiteral("New name"));
        return int(QDialog::Accepted);
    };
    // The refused update makes EditGroup return false. The group's name in memory and its node
    // text both stay as they were.
    EXPECT_FALSE(tree().EditGroup(false));
    EXPECT_EQ(g->GetName(), "Old name");
    EXPECT_EQ(tree().FindGroupNode(g->GetID())->text(0), QStringLiteral("Old name"));
    EXPECT_FALSE(sink.messages.empty()) << "the database layer reports the failure";
}

} // namespace

namespace {

using TreeReload = BrowserFixture;

// The refresh timer keeps running while a dialog or a question is open; a
// reload then replaces every record the command started with.
TEST_F(TreeReload, AnEditSurvivesAReloadWhileItsDialogIsOpen)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *p = addPerson(g, "Ek", "Jan");
    const int pid = p->GetID(), gid = g->GetID();
    tree().Build(-1, pid);
    // The handler reloads the model and refreshes the form before filling in the name, so p and g
    // are replaced mid-edit. The edit must still reach the person with ID pid in group gid.
    onDialog = [this](QDialog &d) {
        dm().SetDatabase(dm().GetDatabase());
        form->RefreshAfterChange(form->CurrentGroupId(), form->CurrentPersonId());
        d.findChild<QLineEdit *>(QStringLiteral("LastNameEdit"))->setText(QStringLiteral("Aho"));
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(tree().EditPerson(false));
    // The file holds the renamed person in the same group.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Persons WHERE LastName = 'Aho' AND GroupID = " + std::to_string(gid)), 1);
    ASSERT_NE(dm().FindPersonById(pid), nullptr);
    EXPECT_EQ(dm().FindPersonById(pid)->GetLastName(), "Aho");
    EXPECT_EQ(dm().FindPersonById(pid)->GetGroup(), dm().FindGroupById(gid));
    EXPECT_EQ(tree().FindPersonNode(pid)->text(0), QStringLiteral("Aho Jan"));
}

TEST_F(TreeReload, ARemovalAfterAReloadDuringTheQuestionFindsTheRecordAgain)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *p = addPerson(g, "Ek", "Jan");
    const int pid = p->GetID();
    tree().Build(-1, pid);
    // The question's answer comes after a reload.
    struct ReloadingSink : RecordingSink {
        TMainForm *form = nullptr;
        bool askYesNo(const std::string &text, const std::string &caption, Notify::Icon icon) override
        {
            auto &dm = CKadBDataManager::Instance();
            dm.SetDatabase(dm.GetDatabase());
            form->RefreshAfterChange(form->CurrentGroupId(), form->CurrentPersonId());
            RecordingSink::askYesNo(text, caption, icon);
            return true;
        }
    } reloading;
    // Set before the removal, because askYesNo dereferences form.
    reloading.form = form.get();
    EXPECT_TRUE(tree().RemoveSelectedPerson());
    EXPECT_EQ(dm().FindPersonById(pid), nullptr);
    EXPECT_EQ(tree().FindPersonNode(pid), nullptr);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Persons"), 0);
}

TEST_F(TreeReload, AddPersonInTheGroupMenuAddsToTheShownGroup)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *p = addPerson(g, "Ek", "Jan");
    const int gid = g->GetID();
    tree().Build(gid, -1);
    onDialog = [](QDialog &d) {
        d.findChild<QLineEdit *>(QStringLiteral("FirstNameEdit"))->setText(QStringLiteral("Eva"));
        d.findChild<QLineEdit *>(QStringLiteral("LastNameEdit"))->setText(QStringLiteral("Aho"));
        return int(QDialog::Accepted);
    };
    // In the group view, the menu of a person row adds a new person to the shown group. The row's
    // own person is left unchanged, and the new person becomes current.
    popup(findRow(RowPerson, p->GetID()), "AddPersonItem");
    EXPECT_EQ(g->GetPersonCount(), 2u);
    EXPECT_EQ(p->GetLastName(), "Ek") << "the row's person is not changed";
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Persons WHERE GroupID = " + std::to_string(gid)), 2);
    EXPECT_EQ(form->PersonStatusText(), QStringLiteral("Aho Eva"));
}

} // namespace
