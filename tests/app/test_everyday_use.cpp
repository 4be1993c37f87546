// The main window as it is used every day: the keyboard, the window's state
// between runs, where a rebuilt list starts and the menus of the tree.

#include "BrowserFixture.h"

#include "KadDatabaseOwner.h"

#include "RecordingOpener.h"
#include "TestFiles.h"
#include "WindowState.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QToolButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>

#include <functional>

namespace {

// Adds a shown, active window and focused key presses to the browser fixture, for tests that go
// through the keyboard and mouse as a user would.
class EverydayUse : public BrowserFixture {
protected:
    // A shown, active window, so that keys reach it as a person's typing
    // would (shortcuts included).
    void showActive()
    {
        form->resize(1000, 700);
        form->show();
        form->activateWindow();
        // An ASSERT in a helper returning void ends only the helper; the calling test goes on
        // after the failure.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void pressIn(QWidget *w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Focus first, so the key goes where a user's would after clicking that widget; keyClick
        // sends the press and the release.
        w->setFocus();
        QTest::keyClick(w, Qt::Key(key), modifiers);
    }
};

TEST_F(EverydayUse, ShortcutsReachTheirCommands)
{
    RecordingOpener opener;
    // The manual must exist in the program directory before F1 can open it; a PDF header line is
    // all it holds, and opener.files collects what F1 asked to open.
    ASSERT_TRUE(writeFile(env.programDir() + QStringLiteral("/614KManual.pdf"), "%PDF-1.4\n"));
    CKadGroup *g = addGroup("Runners");
    CKadPerson *p = addPerson(g, "Ek");
    const int test = addAstrand(p, day(2024, 1, 1));
    const int gid = g->GetID();
    const int pid = p->GetID();
    // The first argument of Build selects a group and the second a person, -1 meaning none; here
    // the person is selected.
    tree().Build(-1, pid);
    showActive();

    pressIn(&tree(), Qt::Key_F1);
    EXPECT_EQ(opener.files.size(), 1) << "F1 opens the manual";

    // Delete on a test row of the list: the question of the Remove command.
    browser().SelectRow(findRow(RowAstrand, test));
    // One Yes for the one question the Delete key raises, so the test is removed.
    sink.answers = {true};
    pressIn(browser().ContentsDrawTree(), Qt::Key_Delete);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Remove test?"});
    EXPECT_EQ(dm().FindAstrandTestById(test), nullptr);

    // Delete in the tree with no row selected: Remove is off, so is the key.
    tree().Build(-1, pid);
    sink.messages.clear();
    ASSERT_FALSE(actionOn("RemoveToolButtonAction"));
    pressIn(&tree(), Qt::Key_Delete);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_NE(dm().FindPersonById(pid), nullptr);
    EXPECT_NE(dm().FindGroupById(gid), nullptr);

    // The Edit menu offers the tool bar's commands: the same actions.
    const QMenu *edit = form->menuBar()->findChild<QMenu *>(QStringLiteral("EditMenu"));
    ASSERT_NE(edit, nullptr);
    // Each tool-bar command must be the same QAction in the Edit menu, with a status tip and a
    // tooltip other than its text.
    for (const char *name : {"AddGroupToolButtonAction", "EditGroupToolButtonAction", "AddPersonToolButtonAction",
                             "EditPersonToolButtonAction", "RemoveToolButtonAction"}) {
        QAction *a = form->action(QString::fromLatin1(name));
        EXPECT_TRUE(edit->actions().contains(a)) << name;
        EXPECT_FALSE(a->statusTip().isEmpty()) << name;
        EXPECT_NE(a->toolTip(), a->text()) << name << ": the tooltip says what the button does";
    }

    // Last, as closing the window ends what the earlier steps need.
    pressIn(&tree(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form->isVisible()) << "Ctrl+Q closes the window";
}

// Delete and the Remove tool button are one command: on each selection of the
// tree and the list both ask their question, or neither does, and Edit >
// Remove is enabled exactly when the button is. Every question is answered
// No, so each case starts from the same records.
struct RemoveCase {
    const char *what;
    enum Node { Root, Group, Person, Container } node;
    int rowKind; // -1: no row selected
    const char *question; // empty: nothing happens
};

class RemoveCommand : public EverydayUse, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveCommand, TheKeyActsExactlyWhenTheButtonDoes)
{
    const RemoveCase &c = GetParam();
    CKadGroup *g = addGroup("Runners");
    CKadPerson *p = addPerson(g, "Ek", "Eva");
    const int test = addAstrand(p, day(2024, 1, 1));
    const int ids[] = {g->GetID(), p->GetID(), test};
    showActive();
    // Runs before each way, so the three ways start from the same selection; the container gets
    // its one test only while empty, since select runs three times.
    const auto select = [&] {
        switch (c.node) {
        case RemoveCase::Root:
            tree().Build(-1, -1);
            break;
        case RemoveCase::Group:
            tree().Build(ids[0], -1);
            break;
        case RemoveCase::Person:
            tree().Build(-1, ids[1]);
            break;
        case RemoveCase::Container:
            if (browser().TestContainer().Empty())
                browser().TestContainer().Add(TestKind::Astrand, ids[2]);
            tree().SelectContainer();
            break;
        }
        if (c.rowKind < 0)
            return;
        const ContentsRow *row = nullptr;
        // Takes the last row of the wanted kind in the flattened list of the rebuilt view.
        for (const ContentsRow *r : browser().Contents().List().Flattened())
            if (r->Kind == c.rowKind)
                row = r;
        ASSERT_NE(row, nullptr) << "no row of kind " << c.rowKind;
        browser().SelectRow(row);
    };
    QToolButton *button = form->findChild<QToolButton *>(QStringLiteral("RemoveToolButton"));
    ASSERT_NE(button, nullptr);
    // An empty question string means nothing may be asked, which is an empty list of texts.
    const std::vector<std::string> expected =
        *c.question ? std::vector<std::string>{c.question} : std::vector<std::string>{};

    struct Way {
        const char *how;
        std::function<void()> act;
    } ways[] = {
        {"Delete in the tree", [&] { pressIn(&tree(), Qt::Key_Delete); }},
        {"Delete in the list", [&] { pressIn(browser().ContentsDrawTree(), Qt::Key_Delete); }},
        {"the tool button", [&] { QTest::mouseClick(button, Qt::LeftButton); }},
    };
    for (const Way &w : ways) {
        select();
        // Before each way, the Remove action and the button must be on exactly when a question is
        // expected.
        EXPECT_EQ(actionOn("RemoveToolButtonAction"), *c.question != 0) << w.how;
        EXPECT_EQ(button->isEnabled(), *c.question != 0) << w.how;
        sink.messages.clear();
        // No to every question the way raises, so nothing is removed and each way sees the same
        // records.
        sink.answers = {false, false};
        w.act();
        EXPECT_EQ(sink.texts(), expected) << w.how;
    }
    // All three records survive every way, as each question was answered No.
    EXPECT_NE(dm().FindGroupById(ids[0]), nullptr);
    EXPECT_NE(dm().FindPersonById(ids[1]), nullptr);
    EXPECT_NE(dm().FindAstrandTestById(ids[2]), nullptr);
}

// A bare node selection asks nothing in any view. A group or person row asks to remove that
// record, the person's question also warning about the person's test, and a test row under the
// person asks "Remove test?". The person view's heading row and a test row of the container view
// ask nothing and leave Remove off.
INSTANTIATE_TEST_SUITE_P(
    Selections, RemoveCommand,
    ::testing::Values(RemoveCase{"root", RemoveCase::Root, -1, ""},
                      RemoveCase{"root_group_row", RemoveCase::Root, RowGroup,
                                 "Remove group 'Runners' from the database?"},
                      RemoveCase{"group", RemoveCase::Group, -1, ""},
                      RemoveCase{"group_person_row", RemoveCase::Group, RowPerson,
                                 "Remove person 'Ek Eva' from the database?\n\nThe person's test is removed with the person."},
                      RemoveCase{"person", RemoveCase::Person, -1, ""},
                      RemoveCase{"person_test_row", RemoveCase::Person, RowAstrand, "Remove test?"},
                      RemoveCase{"person_heading_row", RemoveCase::Person, RowAstrandHeading, ""},
                      RemoveCase{"container", RemoveCase::Container, -1, ""},
                      RemoveCase{"container_test_row", RemoveCase::Container, RowAstrand, ""}),
    [](const auto &info) { return std::string(info.param.what); });

// The tree comes back as it was left: the groups opened with the keyboard
// stay open and the selected node is selected again, after a real close and
// start of the main window on the same database.
struct TreeCase {
    const char *what;
    enum Node { Root, Group, Person, Container } node;
    int view; // the browser's view after the start
};

class TreeBetweenRuns : public EverydayUse, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(TreeBetweenRuns, OpenGroupsAndTheSelectionComeBack)
{
    const TreeCase &c = GetParam();
    // Three groups with one person each; Ek in Gamma is the person selected in the person case.
    CKadGroup *alpha = addGroup("Alpha");
    CKadGroup *beta = addGroup("Beta");
    CKadGroup *gamma = addGroup("Gamma");
    addPerson(alpha, "Aho");
    addPerson(beta, "Berg");
    const int ek = addPerson(gamma, "Ek")->GetID();
    // Compared as a list with ExpandedGroupIds, so the order alpha, gamma is part of what is
    // checked.
    const QList<int> opened{alpha->GetID(), gamma->GetID()};
    tree().Build(-1, -1);
    showActive();
    // Each group is opened with the Right key on its node, as a keyboard user would.
    for (int id : opened) {
        tree().setCurrentItem(tree().FindGroupNode(id));
        pressIn(&tree(), Qt::Key_Right);
    }
    ASSERT_EQ(tree().ExpandedGroupIds(), opened);
    switch (c.node) {
    case TreeCase::Root:
        tree().SelectRoot();
        break;
    case TreeCase::Group:
        tree().setCurrentItem(tree().FindGroupNode(gamma->GetID()));
        break;
    case TreeCase::Person:
        tree().setCurrentItem(tree().FindPersonNode(ek));
        break;
    case TreeCase::Container:
        tree().SelectContainer();
        break;
    }
    // The item's text is kept rather than the pointer, as the next start builds a new tree.
    const QTreeWidgetItem *before = tree().currentItem();
    const QString text = before->text(0);
    // The close must go through and the window be destroyed before the start; the window file must
    // then hold a [Tree] section.
    ASSERT_TRUE(form->close());
    form.reset();
    EXPECT_NE(readFile(WindowState::file()).find("[Tree]"), std::string::npos);

    // Start builds a new main window over the same database; root and container are both level 0
    // and are told apart by the item text.
    Start();
    EXPECT_EQ(tree().ExpandedGroupIds(), opened);
    ASSERT_NE(tree().currentItem(), nullptr);
    EXPECT_EQ(tree().currentItem()->text(0), text);
    EXPECT_EQ(KADDBTreeView::NodeLevel(tree().currentItem()), c.node == TreeCase::Person ? 2
                                                               : c.node == TreeCase::Group ? 1
                                                                                           : 0);
    // The browser's view follows the restored node: database, group, person or container view.
    EXPECT_EQ(browser().View(), c.view);
}

INSTANTIATE_TEST_SUITE_P(Nodes, TreeBetweenRuns,
                         ::testing::Values(TreeCase{"root", TreeCase::Root, TMainBrowserForm::DatabaseView},
                                           TreeCase{"group", TreeCase::Group, TMainBrowserForm::GroupView},
                                           TreeCase{"person", TreeCase::Person, TMainBrowserForm::PersonView},
                                           TreeCase{"container", TreeCase::Container,
                                                    TMainBrowserForm::ContainerView}),
                         [](const auto &info) { return std::string(info.param.what); });

// What window.ini keeps of the tree belongs to one database file; another
// file, or values that cannot be read, bring nothing back.
TEST_F(EverydayUse, TheTreeStateBelongsToItsDatabaseAndDamageBringsNothing)
{
    // Saved for this database: groups 3 and 7 open and person 12 selected; LoadTree brings it back
    // for the same path and nothing for any other path.
    WindowState::TreeState kept;
    kept.Database = dbPath();
    kept.ExpandedGroups = {3, 7};
    kept.Selected = WindowState::TreeState::Person;
    kept.SelectedId = 12;
    ASSERT_TRUE(WindowState::SaveTree(kept));
    const auto same = WindowState::LoadTree(dbPath());
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(same->ExpandedGroups, kept.ExpandedGroups);
    EXPECT_EQ(same->Selected, WindowState::TreeState::Person);
    EXPECT_EQ(same->SelectedId, 12);
    EXPECT_FALSE(WindowState::LoadTree(env.path(QStringLiteral("other.s3db"))).has_value());

    const struct {
        // Worked: in "3 x 7" the unreadable word is skipped and 3 and 7 are kept; "person twelve"
        // and "group" without an id fall back to Root; "container 5 6" still reads as Container;
        // an unknown word such as "drawer" gives Root.
        const char *ini;
        QList<int> expanded;
        WindowState::TreeState::Node selected;
    } damaged[] = {
        {"ExpandedGroups=3 x 7\nSelected=person twelve\n", {3, 7}, WindowState::TreeState::Root},
        {"ExpandedGroups=\nSelected=group\n", {}, WindowState::TreeState::Root},
        {"Selected=container 5 6\n", {}, WindowState::TreeState::Container},
        {"Selected=drawer 1\n", {}, WindowState::TreeState::Root},
    };
    for (const auto &d : damaged) {
        // The Database key is written as DatabaseKey makes it, so the file belongs to this
        // database and only the damaged lines differ.
        ASSERT_TRUE(writeFile(WindowState::file(), "[Tree]\nDatabase=" + WindowState::DatabaseKey(dbPath()).toStdString()
                                                       + "\n" + d.ini));
        const auto read = WindowState::LoadTree(dbPath());
        ASSERT_TRUE(read.has_value()) << d.ini;
        EXPECT_EQ(read->ExpandedGroups, d.expanded) << d.ini;
        EXPECT_EQ(read->Selected, d.selected) << d.ini;
    }
    // A main window started over such a file opens as usual.
    form.reset();
    // The window file still holds the last damaged case, "drawer 1", so the new window must start
    // with the root selected.
    Start();
    EXPECT_EQ(tree().currentItem(), tree().RootNode());
}

TEST_F(EverydayUse, TheWindowKeepsItsSizeSplitterAndColumnsBetweenRuns)
{
    // Kept to check afterwards that the window state leaves settings.ini byte for byte as it was.
    const std::string settingsBefore = readFile(AppPaths::settingsFile());
    form->resize(1111, 777);
    auto *splitter = form->findChild<QSplitter *>(QStringLiteral("BrowserSplitter"));
    ASSERT_NE(splitter, nullptr);
    splitter->setSizes({333, 700});
    // Read back after setSizes, as the splitter may adjust the asked sizes; the read values are
    // what must come back.
    const QList<int> sizes = splitter->sizes();
    QHeaderView *header = browser().ContentsDrawTree()->header();
    const int widths[] = {210, 95, 160, 240};
    for (int i = 0; i < 4; ++i)
        header->resizeSection(i, widths[i]);
    form->show();
    ASSERT_TRUE(form->close());
    form.reset();

    // In its own file in the configuration directory, not in settings.ini.
    EXPECT_TRUE(QFile::exists(env.configDir() + QStringLiteral("/window.ini")));
    EXPECT_EQ(WindowState::file(), env.configDir() + QStringLiteral("/window.ini"));
    EXPECT_EQ(readFile(AppPaths::settingsFile()), settingsBefore);

    Start();
    // Size, splitter sizes and the four column widths all come back in the new window.
    EXPECT_EQ(form->size(), QSize(1111, 777));
    EXPECT_EQ(form->findChild<QSplitter *>(QStringLiteral("BrowserSplitter"))->sizes(), sizes);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(browser().ContentsDrawTree()->header()->sectionSize(i), widths[i]) << "column " << i;
    // The sort belongs to the run: a new run starts by name, ascending.
    EXPECT_EQ(browser().SortColumn(), 0);
    EXPECT_FALSE(browser().SortDescending());
}

TEST_F(EverydayUse, TheWindowComesBackMaximisedOnlyWhenItWas)
{
    // The first start has no saved geometry: maximised.
    form->ShowAsLastTime();
    EXPECT_TRUE(form->isMaximized());
    form->close();
    form.reset();
    for (bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "normal");
        Start();
        // showNormal first, so setGeometry sets the normal geometry; the maximised case then
        // maximises over it.
        form->showNormal();
        form->setGeometry(60, 50, 900, 640);
        if (maximised)
            form->showMaximized();
        ASSERT_TRUE(form->close());
        form.reset();

        Start();
        form->ShowAsLastTime();
        EXPECT_EQ(form->isMaximized(), maximised);
        // The size is checked only for the normal window, as a maximised one takes the size of the
        // screen.
        if (!maximised) {
            EXPECT_EQ(form->size(), QSize(900, 640));
        }
        form->close();
        form.reset();
    }
}

TEST_F(EverydayUse, AReloadKeepsTheOpenGroupsAndTheSelection)
{
    // Keys only: a reload frees the records.
    const int a = addGroup("Alpha")->GetID();
    const int b = addGroup("Beta")->GetID();
    const int c = addGroup("Gamma")->GetID();
    addPerson(dm().FindGroupById(a), "Aho");
    addPerson(dm().FindGroupById(b), "Berg");
    const int dahl = addPerson(dm().FindGroupById(c), "Dahl")->GetID();
    tree().Build(-1, -1);
    // Alpha opened and Beta closed by hand; Gamma is left alone and the selection goes to its
    // person.
    tree().FindGroupNode(a)->setExpanded(true);
    tree().FindGroupNode(b)->setExpanded(false);
    tree().setCurrentItem(tree().FindPersonNode(dahl));
    ASSERT_EQ(form->CurrentPersonId(), dahl);

    // Another program writes; the refresh reloads and rebuilds.
    exec("UPDATE Groups SET Name = 'Beta 2' WHERE ID = " + std::to_string(b));
    int groupId = -1, personId = -1;
    // The selected group and person ids are read before the reload frees the records, and
    // RefreshAfterChange rebuilds from them.
    form->SelectionToKeep(groupId, personId);
    ASSERT_TRUE(form->DatabaseOwner().Reload());
    form->RefreshAfterChange(groupId, personId);

    EXPECT_EQ(tree().FindGroupNode(b)->text(0), QStringLiteral("Beta 2")) << "the tree was rebuilt";
    EXPECT_TRUE(tree().FindGroupNode(a)->isExpanded());
    EXPECT_FALSE(tree().FindGroupNode(b)->isExpanded());
    // Gamma was never opened by hand, so only the selection can have opened it.
    EXPECT_TRUE(tree().FindGroupNode(c)->isExpanded()) << "the selected person's group is open";
    EXPECT_EQ(tree().currentItem(), tree().FindPersonNode(dahl));
    EXPECT_EQ(form->CurrentPersonId(), dahl);
}

TEST_F(EverydayUse, TheStatusBarShowsTheIdsTheCommandLineTakes)
{
    CKadGroup *g = addGroup("Runners");
    CKadPerson *p = addPerson(g, "Ek");
    const int astrand = addAstrand(p, day(2024, 1, 1));
    const int ymca = addYMCA(p, day(2024, 1, 2));
    auto *label = form->findChild<QLabel *>(QStringLiteral("SelectionIdLabel"));
    ASSERT_NE(label, nullptr);

    // In the group view the label is empty; in the person view it names the person's id.
    tree().Build(g->GetID(), -1);
    EXPECT_EQ(label->text(), QString());
    tree().Build(-1, p->GetID());
    EXPECT_EQ(label->text(), QStringLiteral("Person ID %1").arg(p->GetID()));
    const struct {
        int kind;
        int id;
        const char *word;
    } rows[] = {{RowAstrand, astrand, "Astrand"}, {RowYMCA, ymca, "YMCA"}};
    // Each test row shows its id and its kind; clearing the list's selection goes back to the
    // person's id.
    for (const auto &r : rows) {
        browser().SelectRow(findRow(r.kind, r.id));
        EXPECT_EQ(label->text(), QStringLiteral("Test ID %1 (%2)").arg(r.id).arg(QLatin1String(r.word)));
    }
    browser().ContentsDrawTree()->clearSelection();
    EXPECT_EQ(label->text(), QStringLiteral("Person ID %1").arg(p->GetID()));
}

// Hints of menu items and tool buttons have their own place in the status
// bar: the group and person display stays in sight while one shows, and is
// the same after it.
TEST_F(EverydayUse, HintsShowBesideTheSelectionNeverOverIt)
{
    CKadGroup *g = addGroup("Runners");
    CKadPerson *p = addPerson(g, "Berg", "Anna");
    tree().Build(-1, p->GetID());
    showActive();
    auto *selection = form->findChild<QWidget *>(QStringLiteral("StatusBarSelection"));
    auto *hint = form->findChild<QLabel *>(QStringLiteral("StatusBarHint"));
    ASSERT_NE(selection, nullptr);
    ASSERT_NE(hint, nullptr);
    const QString group = form->GroupStatusText();
    const QString person = form->PersonStatusText();
    ASSERT_FALSE(person.isEmpty());

    // As a menu highlights its item and a tool button under the mouse does.
    // A menu sends its item's hint from the menu bar that opened it; a tool
    // button sends its own when the mouse enters it.
    const struct {
        const char *action;
        QWidget *from;
    } cases[] = {{"SettingsMenuItem", form->menuBar()},
                 {"AddPersonToolButtonAction", form->toolButton(QStringLiteral("AddPersonToolButton"))}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        QAction *a = form->action(QString::fromLatin1(c.action));
        ASSERT_NE(a, nullptr);
        ASSERT_FALSE(a->statusTip().isEmpty());
        QWidget *from = c.from;
        ASSERT_NE(from, nullptr);
        // showStatusText sends the action's status tip from the given widget, as a menu bar or a
        // tool button would.
        a->showStatusText(from);
        EXPECT_EQ(hint->text(), a->statusTip());
        EXPECT_TRUE(selection->isVisible());
        // The status bar's own message stays empty: the hint goes to its own label, so the
        // selection display is never covered.
        EXPECT_EQ(form->statusBar()->currentMessage(), QString());
        // The hint goes when the mouse leaves.
        QStatusTipEvent leave{QString()};
        // An empty status tip clears the hint label.
        QCoreApplication::sendEvent(from, &leave);
        EXPECT_EQ(hint->text(), QString());
        EXPECT_TRUE(selection->isVisible());
    }
    // After both hints the group and person texts are still the ones from before.
    EXPECT_EQ(form->GroupStatusText(), group);
    EXPECT_EQ(form->PersonStatusText(), person);
}

// The caption of every analysis window names the person and the test's
// date, opened as a user opens it: the test row, then Analyse.
TEST_F(EverydayUse, EveryAnalysisWindowNamesThePersonInItsCaption)
{
    CKadGroup *g = addGroup("Runners");
    CKadPerson *p = addPerson(g, "Berg", "Anna");
    const struct {
        // Captions are the test's name, the person's first then last name, and the date as
        // day.month.year without leading zeros, two spaces, then the time.
        int row;
        int id;
        const char *caption;
    } cases[] = {
        {RowAstrand, addAstrand(p, day(2024, 3, 1, 9)), "Astrand Analysis - Anna Berg 1.3.2024  9:00:00"},
        {RowWHO, addWHO(p, day(2024, 3, 2, 10)), "WHO Analysis - Anna Berg 2.3.2024  10:00:00"},
        {RowYMCA, addYMCA(p, day(2024, 12, 24, 14)), "YMCA Analysis - Anna Berg 24.12.2024  14:00:00"},
    };
    tree().Build(-1, p->GetID());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        browser().SelectRow(findRow(c.row, c.id));
        // Triggered through the action with the test row selected, as a click on the Analyse
        // button would.
        form->action(QStringLiteral("AnalyseToolButtonAction"))->trigger();
        QWidget *window = nullptr;
        // The analysis window is found among the top-level widgets by class and visibility; the
        // last match is taken.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("TAnalyzeForm") && w->isVisible())
                window = w;
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.caption));
        window->close();
        // Deferred deletions are run so the closed window is deleted before the next row is
        // analysed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(EverydayUse, ADamagedWindowFileLeavesTheDefaults)
{
    // The first column's width with no saved state, from the window the fixture started.
    const int defaultWidth = browser().ContentsDrawTree()->header()->sectionSize(0);
    form.reset();
    QDir().mkpath(env.configDir());
    ASSERT_TRUE(writeFile(WindowState::file(),
                          "[MainWindow]\nGeometry=@ByteArray(garbage)\nSplitter=nonsense\nColumns=-5, x, 99999\n"));
    Start();
    EXPECT_EQ(browser().ContentsDrawTree()->header()->sectionSize(0), defaultWidth);
    // No message is raised: the damaged values are ignored and the defaults used.
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(EverydayUse, ARebuiltListStartsAtItsTop)
{
    CKadGroup *g = addGroup("Many");
    // 120 persons and 60 tests make the group's list long enough to scroll.
    std::vector<CKadPerson *> persons;
    for (int i = 0; i < 120; ++i)
        persons.push_back(addPerson(g, "Person" + std::to_string(1000 + i)));
    for (int i = 0; i < 60; ++i)
        ASSERT_GT(addAstrand(persons[static_cast<std::size_t>(i)], day(2024, 1, 1 + i % 28)), 0);
    // Kept by ID: while events run, the refresh timer may reload the records.
    const int gid = g->GetID();
    tree().Build(gid, -1);
    // The group's tests also fill the container, so the container view has rows to scroll.
    browser().TestContainer().AddTestsOfGroup(dm(), g);
    showActive();
    QScrollBar *bar = browser().ContentsDrawTree()->verticalScrollBar();
    const struct {
        const char *what;
        std::function<void()> rebuild;
    } steps[] = {
        {"the container view", [this] { tree().SelectContainer(); }},
        {"the group view again", [this, gid] { tree().Build(gid, -1); }},
        {"the database view", [this] { tree().SelectRoot(); }},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        // Each step starts from the group view scrolled to the middle, then rebuilds into another
        // view, whose scroll bar must be back at 0.
        tree().Build(gid, -1);
        // Events run first so the list is laid out and the scroll bar has its range.
        QCoreApplication::processEvents();
        ASSERT_GT(bar->maximum(), 0);
        bar->setValue(bar->maximum() / 2);
        ASSERT_GT(bar->value(), 0);
        s.rebuild();
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->value(), 0);
    }
}

TEST_F(EverydayUse, TheTreeHasTheMenusOfTheListRows)
{
    CKadGroup *g = addGroup("Runners");
    CKadPerson *p = addPerson(g, "Ek");
    addAstrand(p, day(2024, 1, 1));
    tree().Build(-1, -1);
    auto enabled = [](QMenu *menu, const char *name) {
        // A missing action is reported with its name and then counts as disabled.
        QAction *a = menu->findChild<QAction *>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a && a->isEnabled();
    };

    // No item, no menu.
    EXPECT_EQ(browser().TreePopupMenu(nullptr), nullptr);
    QMenu *menu = browser().TreePopupMenu(tree().RootNode());
    EXPECT_EQ(menu, browser().DatabasePopupMenu);
    EXPECT_TRUE(enabled(menu, "AddGroupItem"));
    EXPECT_FALSE(enabled(menu, "RemoveGroup2Item")) << "no group under the mouse";

    // A group node also opens the database menu, and asking for its menu selects the group.
    menu = browser().TreePopupMenu(tree().FindGroupNode(g->GetID()));
    EXPECT_EQ(menu, browser().DatabasePopupMenu);
    EXPECT_EQ(tree().SelectedGroup(), g);
    // The group's one test goes into the container.
    menu->findChild<QAction *>(QStringLiteral("AddGroupTestsItem"))->trigger();
    EXPECT_EQ(browser().TestContainer().Size(), 1u);

    // A person node opens the group menu and selects the person.
    menu = browser().TreePopupMenu(tree().FindPersonNode(p->GetID()));
    EXPECT_EQ(menu, browser().GroupPopupMenu);
    EXPECT_EQ(tree().SelectedPerson(), p);

    // The container's menu: "Remove All Tests from Container" only with tests
    // in it, and it empties the container.
    menu = browser().TreePopupMenu(tree().ContainerNode());
    EXPECT_EQ(menu, browser().ContainerPopupMenu);
    EXPECT_FALSE(enabled(menu, "RemoveFromContainerItem"));
    // Enabled now, as the container holds the test added from the group's menu.
    ASSERT_TRUE(enabled(menu, "RemoveAllFromContainerItem"));
    menu->findChild<QAction *>(QStringLiteral("RemoveAllFromContainerItem"))->trigger();
    EXPECT_TRUE(browser().TestContainer().Empty());
    EXPECT_FALSE(enabled(browser().TreePopupMenu(tree().ContainerNode()), "RemoveAllFromContainerItem"));
}

} // namespace
