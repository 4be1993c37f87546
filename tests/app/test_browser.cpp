/*
 * Tests the main browser's database, group and person views: their counts, captions and rows. They
 * also cover the sort rules of the contents list, both alone and through header clicks, and the
 * tool buttons and popup menus for each view and row. Further tests remove tests and groups,
 * including while the other program changes the row during the question. Others change the
 * database file through the file dialog and run the synchronize and import commands through
 * installable runners. Most tests fill the database through the fixture's helpers, pick the view
 * with tree().Build(group, person) and read the list back as text. ChangeDatabase and
 * DatabaseCommands install hooks and remove them in their destructors.
 */
#include "BrowserFixture.h"
#include "CKadHrCurveDataCtrl.h"

#include "FileDialogs.h"
#include "FixedClock.h"
#include "KadStore.h"

#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

using Browser = BrowserFixture;

// Formats a time the way the list's Created column does, so expected lines follow that format
// whatever it is.
QString date(TDateTime t) { return KadDateTime::listDateTime(t); }

TEST_F(Browser, DatabaseViewCountsEverythingAndListsTheGroups)
{
    CKadGroup *a = addGroup("Alpha");
    CKadGroup *b = addGroup("Beta");
    CKadPerson *p1 = addPerson(a, "Ek");
    CKadPerson *p2 = addPerson(a, "Aho");
    addPerson(b, "Oja");
    addAstrand(p1, day(2024, 1, 1));
    addAstrand(p2, day(2024, 1, 2));
    addWHO(p1, day(2024, 1, 3));
    addYMCA(p2, day(2024, 1, 4));
    // Group -1 and person -1 build the database view, whose rows are the groups only, each owned
    // by "Database".
    tree().Build(-1, -1);

    EXPECT_EQ(browser().View(), TMainBrowserForm::DatabaseView);
    EXPECT_EQ(browser().TypeLabel->text(), QStringLiteral("Database"));
    // The eight letters of "Database" keep the largest size, 12, as the length table below gives.
    EXPECT_EQ(browser().TypeLabel->font().pointSize(), 12);
    EXPECT_EQ(browser().DatabaseEdit->text(), dbPath());
    const struct {
        QLabel *label;
        const char *value;
    } counts[] = {{browser().GroupCountLabel, "2"},   {browser().PersonCountLabel, "3"},
                  {browser().TestCountLabel, "4"},    {browser().AstrandTestsLabel, "2"},
                  {browser().WHOTestsLabel, "1"},     {browser().YMCATestsLabel, "1"}};
    // Two groups, three persons and four tests: Astrand 2, WHO 1 and YMCA 1, which add up to the
    // test count.
    for (const auto &c : counts)
        EXPECT_EQ(c.label->text().toStdString(), c.value) << c.label->objectName().toStdString();

    const TContentsModel &m = browser().Contents();
    QStringList captions;
    for (int c = 0; c < 4; ++c)
        captions << m.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Name"), QStringLiteral("Owner"), QStringLiteral("Type"),
                                     QStringLiteral("Created")}));
    EXPECT_EQ(listLines(), (std::vector<std::string>{
                               ("Alpha | Database | Group | " + date(a->GetCreated())).toStdString(),
                               ("Beta | Database | Group | " + date(b->GetCreated())).toStdString()}));
}

TEST_F(Browser, GroupViewListsThePersonsWithTheirGroup)
{
    // At 24 characters the type label drops to 9 points, the size for 22 characters and up.
    CKadGroup *g = addGroup("A group with a long name"); // 24 characters
    CKadPerson *p = addPerson(g, "Virtanen", "Aino");
    addAstrand(p, day(2024, 1, 1));
    addWHO(p, day(2024, 1, 2));
    // A group ID with person -1 builds the group view. Its counts cover only this group's persons
    // and tests, including kinds with zero.
    tree().Build(g->GetID(), -1);
    EXPECT_EQ(browser().View(), TMainBrowserForm::GroupView);
    EXPECT_EQ(browser().ShownGroup(), g);
    EXPECT_EQ(browser().TypeLabel->font().pointSize(), 9);
    EXPECT_EQ(browser().GPersonsCountLabel->text(), QStringLiteral("1"));
    EXPECT_EQ(browser().GTestsCountLabel->text(), QStringLiteral("2"));
    EXPECT_EQ(browser().GAstrandTestsLabel->text(), QStringLiteral("1"));
    EXPECT_EQ(browser().GWHOTestsLabel->text(), QStringLiteral("1"));
    EXPECT_EQ(browser().GYMCATestsLabel->text(), QStringLiteral("0"));
    EXPECT_EQ(listLines(), (std::vector<std::string>{
                               ("Virtanen Aino | A group with a long name | Person | " + date(p->GetCreated()))
                                   .toStdString()}));
}

TEST(BrowserTexts, TypeLabelSizeFollowsTheNameLength)
{
    // Pairs of name length and point size at each step: up to 16 gives 12, 17 to 19 give 11, 20
    // and 21 give 10, and 22 and longer give 9.
    const std::pair<int, int> cases[] = {{0, 12}, {16, 12}, {17, 11}, {19, 11}, {20, 10}, {21, 10}, {22, 9}, {80, 9}};
    for (const auto &[length, size] : cases)
        EXPECT_EQ(BrowserText::TypeLabelPointSize(length), size) << length;
}

TEST_F(Browser, ToolButtonsFollowTheView)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *p = addPerson(g, "Ek");
    tree().Build(-1, -1);
    const struct {
        QTreeWidgetItem *node;
        BrowserToolButtons expected;
    } cases[] = {
        {tree().RootNode(), {true, false, false, false, false, false, false}},
        {tree().FindGroupNode(g->GetID()), {false, true, true, false, false, true, false}},
        {tree().FindPersonNode(p->GetID()), {false, false, false, true, false, true, false}},
        {tree().ContainerNode(), {false, false, false, false, false, true, false}},
    };
    // Making a tree node current switches the view, so each case sees the buttons of that view.
    // Remove and Analyse stay off in every view because no list row has been selected.
    for (const auto &c : cases) {
        tree().setCurrentItem(c.node);
        SCOPED_TRACE(c.node->text(0).toStdString());
        EXPECT_EQ(TMainBrowserForm::ToolButtonsForView(browser().View()), c.expected);
        EXPECT_EQ(actionOn("AddGroupToolButtonAction"), c.expected.AddGroup);
        EXPECT_EQ(actionOn("EditGroupToolButtonAction"), c.expected.EditGroup);
        EXPECT_EQ(actionOn("AddPersonToolButtonAction"), c.expected.AddPerson);
        EXPECT_EQ(actionOn("EditPersonToolButtonAction"), c.expected.EditPerson);
        EXPECT_FALSE(actionOn("RemoveToolButtonAction"));
        EXPECT_EQ(actionOn("CompareToolButtonAction"), c.expected.Compare);
        // Analyse waits for a test row.
        EXPECT_FALSE(actionOn("AnalyseToolButtonAction"));
    }
}

TEST_F(Browser, ARowSelectionEnablesRemoveButNotForHeadings)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *p = addPerson(g, "Ek");
    const int id = addAstrand(p, day(2024, 1, 1));
    tree().Build(-1, p->GetID());
    // A heading leaves Remove off, while a test row turns on both Remove and Analyse.
    browser().SelectRow(findRow(RowAstrandHeading, -1));
    EXPECT_FALSE(actionOn("RemoveToolButtonAction"));
    browser().SelectRow(findRow(RowAstrand, id));
    EXPECT_TRUE(actionOn("RemoveToolButtonAction"));
    EXPECT_TRUE(actionOn("AnalyseToolButtonAction"));
}

TEST_F(Browser, PersonViewShowsHeadingsOfItsTestTypesAndTheFilter)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *p = addPerson(g, "Virtanen", "Aino");
    const int a1 = addAstrand(p, day(2024, 1, 1), "Eva");
    const int a2 = addAstrand(p, day(2024, 2, 1), "Olli");
    const int y1 = addYMCA(p, day(2024, 3, 1), "Eva");
    // Two Astrand tests and one YMCA test. The filter counts every kind, WHO with 0, but the list
    // has headings only for kinds that have tests.
    tree().Build(-1, p->GetID());

    ASSERT_EQ(browser().View(), TMainBrowserForm::PersonView);
    EXPECT_EQ(browser().ShownPerson(), p);
    EXPECT_EQ(browser().TypeLabel->text(), QStringLiteral("Virtanen Aino"));
    QStringList filters;
    for (int i = 0; i < 4; ++i)
        filters << browser().FilterItemText(i);
    EXPECT_EQ(filters, (QStringList{QStringLiteral("All Tests - 3"), QStringLiteral("Astrand Tests - 2"),
                                    QStringLiteral("WHO Tests - 0"), QStringLiteral("YMCA Tests - 1")}));
    const std::string a1Date = date(day(2024, 1, 1)).toStdString();
    const std::string a2Date = date(day(2024, 2, 1)).toStdString();
    const std::string y1Date = date(day(2024, 3, 1)).toStdString();
    // Newest first: column 0 was the sort column already.
    EXPECT_EQ(listLines(), (std::vector<std::string>{
                               "Astrand Tests - 2 |  |  | ",
                               "  " + a2Date + " | Virtanen Aino | Astrand | Olli",
                               "  " + a1Date + " | Virtanen Aino | Astrand | Eva",
                               "YMCA Tests - 1 |  |  | ",
                               "  " + y1Date + " | Virtanen Aino | YMCA | Eva",
                           }));

    // Only the YMCA tests; both headings stay.
    browser().SetFilterItem(3);
    // Item 3 is the YMCA filter. The Astrand heading keeps its count of 2, though its rows are
    // hidden and findRow no longer finds them.
    EXPECT_EQ(listLines(), (std::vector<std::string>{"Astrand Tests - 2 |  |  | ", "YMCA Tests - 1 |  |  | ",
                                                     "  " + y1Date + " | Virtanen Aino | YMCA | Eva"}));
    EXPECT_EQ(findRow(RowAstrand, a1), nullptr);
    EXPECT_NE(findRow(RowYMCA, y1), nullptr);
    (void)a2;

    // Headings: bold on light blue, expanded, and not collapsible.
    const TContentsModel &m = browser().Contents();
    const QModelIndex heading = m.IndexOf(findRow(RowYMCAHeading, -1));
    EXPECT_TRUE(m.data(heading, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(m.data(heading, Qt::BackgroundRole).value<QBrush>().color(), QColor(210, 233, 255));
    EXPECT_TRUE(browser().ContentsDrawTree()->isExpanded(heading));
    // With expansion off a heading cannot be collapsed, so its tests stay in view.
    EXPECT_FALSE(browser().ContentsDrawTree()->itemsExpandable());
    // Icons: the test type's icon for a heading.
    EXPECT_EQ(CKadContentsList::IconNumber(RowYMCAHeading), RowYMCA);
    EXPECT_FALSE(m.data(heading, Qt::DecorationRole).isNull());
}

TEST_F(Browser, APersonWithoutTestsShowsNoRowsAndZeroCounts)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *p = addPerson(g, "Ek");
    tree().Build(-1, p->GetID());
    // Without tests there are not even headings, and each of the four filter texts still ends in a
    // zero count.
    EXPECT_TRUE(browser().Contents().List().Rows().empty());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(browser().FilterItemText(i).endsWith(QStringLiteral(" - 0"))) << i;
}

TEST(ContentsCompare, ColumnsByView)
{
    ContentsRow a, b, h1, h2;
    a.Kind = b.Kind = RowPerson;
    a.Text = QStringLiteral("abc");
    b.Text = QStringLiteral("ABD");
    a.Created = 2.0;
    b.Created = 1.0;
    a.Supervisor = QStringLiteral("zed");
    b.Supervisor = QStringLiteral("Ann");
    h1.Kind = RowYMCAHeading;
    h1.Text = QStringLiteral("A");
    h2.Kind = RowAstrandHeading;
    h2.Text = QStringLiteral("B");
    // Traced with a = "abc", Created 2, supervisor "zed" and b = "ABD", Created 1, "Ann". In list
    // columns, 0 compares text ignoring case (abc before abd), 3 compares the date (2 after 1),
    // and 1 and 2 tie and fall back to text. In test columns, 0 is Created (2 after 1), 3 is the
    // supervisor ignoring case (zed after Ann), and 2 ties into text.
    const struct {
        bool testColumns;
        int column;
        int sign; // of Compare(a, b)
    } cases[] = {
        {false, 0, -1}, // texts without regard to case
        {false, 3, 1},  // later date
        {false, 1, -1}, // equal: by text
        {false, 2, -1},
        {true, 0, 1},  // test rows: Created
        {true, 3, 1},  // Supervisor without regard to case
        {true, 2, -1}, // equal: by text
    };
    for (const auto &c : cases) {
        const int r = CKadContentsList::Compare(a, b, c.column, c.testColumns);
        // Only the sign of Compare is checked, turned into -1, 0 or 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.testColumns << " column " << c.column;
    }
    // Equal dates fall back to the texts; headings never move.
    b.Created = a.Created;
    // With both Created at 2, column 3 ties and the text decides: abc comes before ABD.
    EXPECT_LT(CKadContentsList::Compare(a, b, 3, false), 0);
    // Headings A and B compare equal despite their texts, so sorting never reorders them.
    EXPECT_EQ(CKadContentsList::Compare(h1, h2, 0, true), 0);
}

TEST(ContentsSort, HeaderClicksByView)
{
    // Database and group views start every new column ascending; the person
    // and container views keep the direction.
    const struct {
        bool databaseOrGroup;
        std::vector<int> clicks;
        int column;
        bool descending;
    } cases[] = {
        {true, {0}, 0, true},          {true, {3}, 3, false},   {true, {0, 3}, 3, false},
        {false, {0, 3}, 3, true},      {false, {3, 3}, 3, true}, {true, {3, 3, 0}, 0, false},
    };
    // Traced: in the database or group views, clicks 3, 3 give ascending then descending, and 3,
    // 3, 0 ends ascending on 0 because 0 is a new column. In the other views, 0, 3 ends descending
    // because 3 keeps the direction the click on 0 left.
    for (const auto &c : cases) {
        CKadContentsSort s;
        for (int col : c.clicks)
            s.HeaderClick(col, c.databaseOrGroup);
        EXPECT_EQ(s.SortColumn, c.column);
        EXPECT_EQ(s.SortDescending, c.descending);
    }
}

TEST_F(Browser, HeaderClicksSortTheListAndSetTheDirection)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *p = addPerson(g, "Ek");
    addAstrand(p, day(2024, 1, 1), "bert");
    addAstrand(p, day(2024, 3, 1), "Anna");
    addAstrand(p, day(2024, 2, 1), "Cecil");
    addWHO(p, day(2023, 1, 1), "x");
    // The Astrand tests are created first, third and second by date under three supervisors. The
    // WHO test adds a second heading and is left out of supervisors().
    tree().Build(-1, p->GetID());
    auto supervisors = [this] {
        std::vector<std::string> out;
        for (const ContentsRow *r : browser().Contents().List().Flattened())
            if (r->Kind == RowAstrand)
                out.push_back(r->Supervisor.toStdString());
        return out;
    };
    // Opened newest first.
    EXPECT_EQ(supervisors(), (std::vector<std::string>{"Anna", "Cecil", "bert"}));
    EXPECT_TRUE(browser().SortDescending());
    // Supervisor, keeping the direction, without regard to case.
    browser().ContentsDrawTreeHeaderClick(3);
    // Column 3 is new in the person view, so the descending direction stays: the supervisors
    // starting C, b, A, ignoring case. The next click reverses this.
    EXPECT_EQ(supervisors(), (std::vector<std::string>{"Cecil", "bert", "Anna"}));
    EXPECT_EQ(browser().ContentsDrawTree()->header()->sortIndicatorSection(), 3);
    EXPECT_EQ(browser().ContentsDrawTree()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    browser().ContentsDrawTreeHeaderClick(3);
    EXPECT_EQ(supervisors(), (std::vector<std::string>{"Anna", "bert", "Cecil"}));
    // The headings stay in their order.
    EXPECT_EQ(browser().Contents().List().Rows().front()->Kind, RowAstrandHeading);
    // After another column, the person view opens oldest first.
    tree().SelectRoot();
    // The rebuild sorts by date again but keeps the ascending direction the last click left, so
    // the oldest test comes first.
    tree().Build(-1, p->GetID());
    EXPECT_EQ(supervisors(), (std::vector<std::string>{"bert", "Cecil", "Anna"}));
    EXPECT_FALSE(browser().SortDescending());
}

TEST_F(Browser, GroupViewSortsByNameAndByCreated)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *c = addPerson(g, "charlie");
    CKadPerson *a = addPerson(g, "Alpha");
    CKadPerson *b = addPerson(g, "bravo");
    // The Created values run in the same order as the names, so the first click on Created leaves
    // the order as it was and only the reversal shows.
    const TDateTime created[] = {3.0, 1.0, 2.0};
    CKadPerson *persons[] = {c, a, b};
    // Sets Created on the data manager's own person objects before the build, and the group view
    // reads those values.
    for (int i = 0; i < 3; ++i)
        persons[i]->SetCreated(45000.0 + created[i]);
    tree().Build(g->GetID(), -1);
    auto names = [this] {
        std::vector<std::string> out;
        for (const auto &r : browser().Contents().List().Rows())
            out.push_back(r->Text.toStdString());
        return out;
    };
    // Under the ascending Name arrow the view opens with.
    EXPECT_EQ(names(), (std::vector<std::string>{"Alpha Test", "bravo Test", "charlie Test"}));
    // Created is a new column here, so it starts ascending. The next click reverses it, and Name,
    // new again, starts ascending.
    browser().ContentsDrawTreeHeaderClick(3);
    EXPECT_EQ(names(), (std::vector<std::string>{"Alpha Test", "bravo Test", "charlie Test"}));
    browser().ContentsDrawTreeHeaderClick(3);
    EXPECT_EQ(names(), (std::vector<std::string>{"charlie Test", "bravo Test", "Alpha Test"}));
    browser().ContentsDrawTreeHeaderClick(0);
    EXPECT_EQ(names(), (std::vector<std::string>{"Alpha Test", "bravo Test", "charlie Test"}));
}

TEST_F(Browser, DoubleClickOpensGroupsAndPersons)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *p = addPerson(g, "Ek");
    tree().Build(-1, -1);
    // A group row opens the group view and selects its tree node. A person row then opens the
    // person view with no list row selected.
    browser().ContentsDrawTreeDblClick(browser().Contents().IndexOf(findRow(RowGroup, g->GetID())));
    EXPECT_EQ(browser().View(), TMainBrowserForm::GroupView);
    EXPECT_EQ(tree().SelectedGroup(), g);
    browser().ContentsDrawTreeDblClick(browser().Contents().IndexOf(findRow(RowPerson, p->GetID())));
    EXPECT_EQ(browser().View(), TMainBrowserForm::PersonView);
    EXPECT_EQ(form->CurrentPerson(), p);
    EXPECT_EQ(browser().SelectedRow(), nullptr);
}

TEST_F(Browser, EachRowHasItsPopupMenu)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *p = addPerson(g, "Ek");
    const int t = addWHO(p, day(2024, 1, 1));
    tree().Build(-1, -1);
    // Names the menu the row would get, or "none" when no menu comes back, as for a null row.
    auto menuFor = [this](const ContentsRow *row) {
        QMenu *m = browser().ContentsDrawTreeGetPopupMenu(browser().Contents().IndexOf(row));
        return m ? m->objectName().toStdString() : std::string("none");
    };
    EXPECT_EQ(menuFor(findRow(RowGroup, g->GetID())), "DatabasePopupMenu");
    EXPECT_EQ(menuFor(nullptr), "none");
    // The menu depends on the current tree node, so each check first moves there.
    tree().setCurrentItem(tree().FindGroupNode(g->GetID()));
    EXPECT_EQ(menuFor(findRow(RowPerson, p->GetID())), "GroupPopupMenu");
    tree().SelectPersonChild(p->GetID());
    EXPECT_EQ(menuFor(findRow(RowWHO, t)), "PersonPopupMenu");
    // Items are enabled for the row the menu was asked for: Analyze for a test, and neither
    // Analyze nor Remove for a heading.
    EXPECT_TRUE(browser().PersonPopupMenu->findChild<QAction *>(QStringLiteral("AnalyzeTestItem"))->isEnabled());
    EXPECT_EQ(menuFor(findRow(RowWHOHeading, -1)), "PersonPopupMenu");
    EXPECT_FALSE(browser().PersonPopupMenu->findChild<QAction *>(QStringLiteral("AnalyzeTestItem"))->isEnabled());
    EXPECT_FALSE(browser().PersonPopupMenu->findChild<QAction *>(QStringLiteral("RemoveTestItem"))->isEnabled());
    // The container view lists what TestContainer holds, here the one WHO test, under its own
    // menu.
    tree().SelectContainer();
    browser().TestContainer().Add(TestKind::WHO, t);
    browser().ShowContainerView();
    EXPECT_EQ(menuFor(findRow(RowWHO, t)), "ContainerPopupMenu");
}

TEST_F(Browser, RemoveTestAsksAndRebuildsThePersonView)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *p = addPerson(g, "Ek");
    const int keep = addAstrand(p, day(2024, 1, 1));
    const int gone = addAstrand(p, day(2024, 2, 1));
    // Strap curves of the removed test and of a WHO test under the same ID.
    addWHO(p, day(2023, 12, 1));
    // The first WHO test makes this one get the same ID as gone, which the assertion checks, so
    // the two curves differ only in kind.
    const int who = addWHO(p, day(2024, 2, 1));
    ASSERT_EQ(who, gone);
    CKadHrCurveDataCtrl curves(dm().GetDatabase());
    const HeartRateCurve curve = {{0, 90}, {1, 93}};
    ASSERT_TRUE(curves.Write(TestKind::Astrand, gone, day(2024, 2, 1), curve));
    ASSERT_TRUE(curves.Write(TestKind::WHO, who, day(2024, 2, 1), curve));
    tree().Build(-1, p->GetID());
    // No is answered first, while the test is still there, then Yes; each pass asks exactly once.
    for (bool yes : {false, true}) {
        browser().SelectRow(findRow(RowAstrand, gone));
        sink.messages.clear();
        // The reply the Yes/No question gets.
        sink.answers = {yes};
        form->action(QStringLiteral("RemoveToolButtonAction"))->trigger();
        EXPECT_EQ(sink.texts(), std::vector<std::string>{"Remove test?"});
        EXPECT_EQ(findRow(RowAstrand, gone) != nullptr, !yes);
        EXPECT_EQ(dm().FindAstrandTestById(gone) != nullptr, !yes);
        // The strap curve goes only together with the test, and only the Astrand curve under that
        // ID.
        EXPECT_EQ(curves.Read(TestKind::Astrand, gone, day(2024, 2, 1)).empty(), yes);
    }
    EXPECT_NE(findRow(RowAstrand, keep), nullptr);
    EXPECT_EQ(browser().FilterItemText(1), QStringLiteral("Astrand Tests - 1"));
    // One stored Astrand test is left, and the filter count follows the rebuilt view.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Korvel725AstrandTests"), 1);
    EXPECT_EQ(curves.Read(TestKind::WHO, who, day(2024, 2, 1)), curve) << "the other kind's curve stays";
}

// While "Remove test?" is open the other program may replace the test (a
// new row under the same ID) or the file may be read again; the removal
// goes only for the test the row showed.
TEST_F(Browser, RemoveTestRemovesOnlyTheTestTheRowShowed)
{
    struct Case {
        const char *name;
        bool replaced; // the other program stores another test under the ID
        bool reloaded; // the file is read again before the answer
    };
    // Each case starts from an empty Astrand table with a new group and person, since earlier
    // groups stay in the database.
    for (const Case c : {Case{"unchanged", false, false}, Case{"reloaded", false, true},
                         Case{"replaced", true, false}, Case{"replaced_and_reloaded", true, true}}) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM Korvel725AstrandTests");
        // Pointing the data manager at its own database again makes it read the model from the
        // file; the synchronize test below uses the same step to reload.
        dm().SetDatabase(dm().GetDatabase());
        CKadPerson *p = addPerson(addGroup(std::string("G ") + c.name), "Ek");
        const int id = addAstrand(p, day(2024, 2, 1));
        const int pid = p->GetID();
        tree().Build(-1, pid);
        browser().SelectRow(findRow(RowAstrand, id));

        // Runs meanwhile while the question is open, then records the question and answers Yes.
        struct Sink : RecordingSink {
            std::function<void()> meanwhile;
            bool askYesNo(const std::string &text, const std::string &caption, Notify::Icon icon) override
            {
                meanwhile();
                RecordingSink::askYesNo(text, caption, icon);
                return true;
            }
        } answering;
        // A changed Created under the same ID makes the stored test differ from the one the row
        // showed.
        answering.meanwhile = [&] {
            if (c.replaced)
                exec("UPDATE Korvel725AstrandTests SET Created = Created + 1 WHERE ID = " + std::to_string(id));
            if (c.reloaded) {
                dm().SetDatabase(dm().GetDatabase());
                form->RefreshAfterChange(form->CurrentGroupId(), pid);
            }
        };
        form->action(QStringLiteral("RemoveToolButtonAction"))->trigger();

        // A replaced test stays and the changed-elsewhere message is shown. Otherwise the row's
        // test is gone from the table and, whether reloaded or not, from the list.
        EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Korvel725AstrandTests WHERE ID = " + std::to_string(id)),
                  c.replaced ? 1 : 0);
        EXPECT_EQ(answering.saw(KadStore::ChangedElsewhereText), c.replaced);
        if (!c.replaced) {
            EXPECT_EQ(findRow(RowAstrand, id), nullptr);
        }
    }
}

TEST_F(Browser, RemoveInTheDatabaseViewRemovesTheRowsGroup)
{
    CKadGroup *g = addGroup("Gone");
    addGroup("Kept");
    const int gid = g->GetID();
    tree().Build(-1, -1);
    browser().SelectRow(findRow(RowGroup, gid));
    // Two Yes answers are queued for the removal's questions.
    sink.answers = {true, true};
    form->action(QStringLiteral("RemoveToolButtonAction"))->trigger();
    EXPECT_EQ(dm().FindGroupById(gid), nullptr);
    EXPECT_EQ(browser().View(), TMainBrowserForm::DatabaseView);
    // Only "Kept" remains, giving one line in the database view.
    EXPECT_EQ(listLines().size(), 1u);
}

class ChangeDatabase : public BrowserFixture {
protected:
    ~ChangeDatabase() override { FileDialogs::setHandler({}); }
    // Every file dialog is recorded and answered with path; an empty path is how a test cancels.
    void answerFileDialog(const QString &path)
    {
        FileDialogs::setHandler([this, path](const FileDialogs::Request &r) {
            requests.push_back(r);
            return path;
        });
    }
    std::vector<FileDialogs::Request> requests;
};

TEST_F(ChangeDatabase, OpensAnotherFileRebuildsAndRemembersIt)
{
    const QString other = env.path(QStringLiteral("other.s3db"));
    {
        // A second data manager on other.s3db gets a group. It is destroyed at the end of the
        // block, before the window opens the file.
        auto db = std::make_unique<CKadDatabase_BDE>("Other");
        ASSERT_TRUE(db->Open(other.toStdString()));
        CKadBDataManager second(std::move(db));
        CKadGroup g;
        g.SetName("Elsewhere");
        ASSERT_NE(second.AddGroup(g), nullptr);
    }
    CKadGroup *here = addGroup("Here");
    addAstrand(addPerson(here, "Ek"), day(2024, 1, 1));
    // The test container is filled so the checks can show that changing the database empties it.
    browser().TestContainer().AddTestsOfGroup(dm(), here);
    CKadDatabase_BDE *before = form->Database();

    answerFileDialog(other);
    EXPECT_TRUE(browser().ChangeDatabase());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].caption, QStringLiteral("Load database"));
    // The dialog starts in the folder of the current database, which is the environment's root.
    EXPECT_EQ(requests[0].directory, env.path(QString()));
    EXPECT_TRUE(requests[0].filter.contains(QStringLiteral("*.s3db")));

    EXPECT_NE(form->Database(), before);
    EXPECT_EQ(dm().GetDatabase(), form->Database());
    EXPECT_EQ(QString::fromStdString(dm().GetDatabase()->GetPath()), other);
    EXPECT_TRUE(browser().TestContainer().Empty());
    ASSERT_EQ(tree().RootNode()->childCount(), 1);
    EXPECT_EQ(tree().RootNode()->child(0)->text(0), QStringLiteral("Elsewhere"));
    EXPECT_EQ(browser().DatabaseEdit->text(), other);
    // The path is read back from the settings file, so it was written to disk and not only held in
    // memory.
    Settings::Instance().Reload();
    EXPECT_EQ(QString::fromStdString(Settings::Instance().GetDatabasePath()), other);
}

TEST_F(ChangeDatabase, AFileThatDoesNotOpenKeepsThePreviousDatabase)
{
    const QString bad = env.path(QStringLiteral("bad.s3db"));
    // 4096 bytes of x, which do not open as a database.
    ASSERT_TRUE(writeFile(bad, std::string(4096, 'x')));
    CKadGroup *g = addGroup("Here");
    // A container entry, so the check below can show that a failed change empties the container as
    // well.
    browser().TestContainer().Add(TestKind::Astrand, 1);
    CKadDatabase_BDE *before = form->Database();

    answerFileDialog(bad);
    EXPECT_FALSE(browser().ChangeDatabase());
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_NE(sink.messages[0].text.find(bad.toStdString()), std::string::npos) << sink.messages[0].text;
    EXPECT_EQ(sink.messages[0].icon, Notify::Icon::Error);
    EXPECT_EQ(form->Database(), before);
    EXPECT_EQ(dm().GetDatabase(), before);
    EXPECT_EQ(dm().FindGroupById(g->GetID()), g);
    // Still usable.
    EXPECT_NE(addGroup("Later"), nullptr);
    // The old connection still takes writes: both groups are counted after the failed change.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Groups"), 2);
    EXPECT_EQ(QString::fromStdString(Settings::Instance().GetDatabasePath()), dbPath());
    EXPECT_TRUE(browser().TestContainer().Empty());

    // Cancel: nothing at all.
    sink.messages.clear();
    answerFileDialog(QString());
    EXPECT_FALSE(browser().ChangeDatabase());
    EXPECT_TRUE(sink.messages.empty());
}

// The rows of the database or group view stand in the order of the arrow the
// header shows, whatever rebuilt the view.
void expectRowsFollowTheArrow(TMainBrowserForm &b, const char *when)
{
    SCOPED_TRACE(when);
    const QHeaderView *h = b.ContentsDrawTree()->header();
    ASSERT_TRUE(h->isSortIndicatorShown());
    const int column = h->sortIndicatorSection();
    const bool descending = h->sortIndicatorOrder() == Qt::DescendingOrder;
    EXPECT_EQ(column, b.SortColumn());
    EXPECT_EQ(descending, b.SortDescending());
    const TContentsModel &m = b.Contents();
    ASSERT_GE(m.rowCount(), 2);
    // Each pair of neighbouring rows is checked with the list's own Compare on the arrow's column.
    // Descending flips the sign, and the strict comparison also fails rows that compare equal.
    for (int i = 1; i < m.rowCount(); ++i) {
        const ContentsRow *before = m.RowAt(m.index(i - 1, 0));
        const ContentsRow *after = m.RowAt(m.index(i, 0));
        const int r = CKadContentsList::Compare(*before, *after, column, false);
        EXPECT_LT(descending ? -r : r, 0) << before->Text.toStdString() << " before " << after->Text.toStdString();
    }
}

TEST_F(ChangeDatabase, RowsFollowTheSortArrowAfterAddRestartAndChangeDatabase)
{
    // The fixed clock sets Created: the groups are created a day apart in an order unlike their
    // names, so a sorted list differs from the data manager's order.
    FixedClock clock(QDateTime(QDate(2024, 5, 1), QTime(8, 0)));
    // Created first, named last: the data manager's order is not the
    // arrow's order.
    addGroup("Uppsala Runners");
    clock.set(QDateTime(QDate(2024, 5, 2), QTime(8, 0)));
    addGroup("G\xC3\xA4vle F\xC3\xB6retagsh\xC3\xA4lsa");
    clock.set(QDateTime(QDate(2024, 5, 3), QTime(8, 0)));
    addGroup("Mora IK");
    tree().Build(-1, -1);
    expectRowsFollowTheArrow(browser(), "after adding");
    // By name ascending, the second group created comes first.
    EXPECT_EQ(browser().Contents().RowAt(browser().Contents().index(0, 0))->Text,
              QString::fromUtf8("G\u00e4vle F\u00f6retagsh\u00e4lsa"));

    // Restarts on the same file and settings.
    form.reset();
    Start();
    expectRowsFollowTheArrow(browser(), "after a restart");

    // By Created, newest first, then another database whose groups were
    // created in the reverse order of their names.
    browser().ContentsDrawTreeHeaderClick(3);
    // Created is a new column in the database view, so the first click sorted it ascending and
    // this one makes it descending.
    browser().ContentsDrawTreeHeaderClick(3);
    expectRowsFollowTheArrow(browser(), "by Created");
    const QString other = env.path(QStringLiteral("other.s3db"));
    {
        auto db = std::make_unique<CKadDatabase_BDE>("Other");
        ASSERT_TRUE(db->Open(other.toStdString()));
        CKadBDataManager second(std::move(db));
        // The groups are created one day apart in this order, so by Created descending the list
        // reads Omega, Alpha, Beta, Zeta.
        const char *names[] = {"Zeta", "Beta", "Alpha", "Omega"};
        for (int i = 0; i < 4; ++i) {
            clock.set(QDateTime(QDate(2024, 6, 1 + i), QTime(8, 0)));
            CKadGroup g;
            g.SetName(names[i]);
            ASSERT_NE(second.AddGroup(g), nullptr);
        }
    }
    answerFileDialog(other);
    ASSERT_TRUE(browser().ChangeDatabase());
    // The sort column survives the change of database.
    EXPECT_EQ(browser().SortColumn(), 3);
    expectRowsFollowTheArrow(browser(), "after Change Database");

    // A group view keeps the arrow too.
    CKadGroup *g = dm().FindGroupById(browser().Contents().RowAt(browser().Contents().index(0, 0))->ID);
    ASSERT_NE(g, nullptr);
    // Three persons are added a day apart to the first row's group, the newest by Created.
    for (const char *last : {"Ek", "Aho", "Oja"}) {
        clock.set(clock.now().addDays(1));
        addPerson(g, last);
    }
    tree().Build(g->GetID(), -1);
    expectRowsFollowTheArrow(browser(), "group view");
}

TEST_F(Browser, RefreshKeepsTheSelection)
{
    CKadGroup *g = addGroup("G");
    CKadPerson *p = addPerson(g, "Ek", "Jan");
    const int pid = p->GetID();
    tree().Build(-1, pid);
    browser().RefreshDatabase();
    ASSERT_NE(form->CurrentPerson(), nullptr);
    EXPECT_EQ(form->CurrentPerson()->GetID(), pid);
    EXPECT_EQ(browser().View(), TMainBrowserForm::PersonView);
    EXPECT_EQ(form->PersonStatusText(), QStringLiteral("Ek Jan"));
}

} // namespace

namespace {

class DatabaseCommands : public BrowserFixture {
protected:
    // The runners are static, so they are cleared for the tests that follow.
    ~DatabaseCommands() override
    {
        TMainBrowserForm::SetSyncRunner({});
        TMainForm::SetImportRunner({});
    }
};

TEST_F(DatabaseCommands, SynchronizeRunsTheWindowWithTheTimerOffAndRebuilds)
{
    CKadGroup *g = addGroup("Here");
    CKadPerson *p = addPerson(g, "Ek");
    const int pid = p->GetID();
    const int kept = addAstrand(p, day(2024, 1, 1));
    const int gone = addAstrand(p, day(2024, 1, 2));
    browser().TestContainer().AddTestsOf(dm(), p);
    tree().Build(-1, pid);

    bool timerWasOn = true;
    // Records whether the timer was running during the window and makes changes a synchronisation
    // could make: a new group 77 by SQL and one test deleted.
    TMainBrowserForm::SetSyncRunner([&](QWidget &owner) {
        timerWasOn = form->TriggerTimer()->isActive();
        EXPECT_EQ(&owner, &browser());
        // What a synchronisation might do: rows from the other file arrive,
        // a test goes.
        exec("INSERT INTO Groups (ID, Name, Created) VALUES (77, 'From the other file', 45000.0)");
        exec("DELETE FROM Korvel725AstrandTests WHERE ID = " + std::to_string(gone));
        // The window reads the model again before it closes.
        dm().SetDatabase(dm().GetDatabase());
        return true;
    });
    browser().Synchronize();
    // The timer is off while the window runs and on again afterwards.
    EXPECT_FALSE(timerWasOn);
    EXPECT_TRUE(form->TriggerTimer()->isActive());
    EXPECT_NE(tree().FindGroupNode(77), nullptr);
    // The container drops the deleted test and keeps the other, and the person view stays on the
    // same person.
    EXPECT_EQ(browser().TestContainer().Entries(), (std::vector<CDataReference>{{TestKind::Astrand, kept}}));
    ASSERT_NE(form->CurrentPerson(), nullptr);
    EXPECT_EQ(form->CurrentPerson()->GetID(), pid);
}

TEST_F(DatabaseCommands, TheCommandsAreOfferedOnceTheirWindowsAreInstalled)
{
    QMenu *menu = browser().DBOptionsPopupMenu;
    // The items' enabled state is set when the menu is about to show, so each check emits that
    // signal first.
    auto enabled = [menu](const char *name) {
        emit menu->aboutToShow();
        return menu->findChild<QAction *>(QString::fromLatin1(name))->isEnabled();
    };
    TMainBrowserForm::SetSyncRunner({});
    TMainForm::SetImportRunner({});
    // Without runners, Synchronize and Convert are off, while Refresh needs none.
    EXPECT_FALSE(enabled("SyncSpeedButton"));
    EXPECT_FALSE(enabled("ConvertSpeedButton"));
    EXPECT_TRUE(enabled("RefreshSpeedButton"));
    int imports = 0;
    TMainBrowserForm::SetSyncRunner([](QWidget &) { return false; });
    TMainForm::SetImportRunner([&imports](QWidget *, KadDatabaseOwner &, const std::function<void()> &) { ++imports; });
    EXPECT_TRUE(enabled("SyncSpeedButton"));
    EXPECT_TRUE(enabled("ConvertSpeedButton"));
    // Convert calls the installed import runner once.
    menu->findChild<QAction *>(QStringLiteral("ConvertSpeedButton"))->trigger();
    EXPECT_EQ(imports, 1);
}

} // namespace
