/*
 * Exercises the browser's test container, a list of test references by kind and ID that may hold
 * one test more than once. The Container fixture builds one group with two persons and five tests.
 * Each case fills the container through menus, drops or direct calls, then reads it back three
 * ways: the raw entries, the container view's headings with their child counts, and the four
 * filter texts. Later cases reload the model and restart the main window. ContainerRestart checks
 * the file the container is kept in between runs, including damaged files and entries whose tests
 * have gone.
 */
#include "BrowserFixture.h"

#include "Kaddragdata.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>

#include <cstdio>

namespace {

// SetUp gives p1 three tests (Astrand, WHO and YMCA on 1 to 3 January) and p2 two (Astrand and WHO
// in February). So the expectations below count five tests in all, split 2, 2 and 1 by kind.
class Container : public BrowserFixture {
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        g = addGroup("G");
        p1 = addPerson(g, "Aho", "Eva");
        p2 = addPerson(g, "Ek", "Jan");
        // The tests are kept as int IDs because these survive a reload, while the pointers g, p1
        // and p2 are replaced by one, as the refresh-timer case shows.
        a1 = addAstrand(p1, day(2024, 1, 1));
        w1 = addWHO(p1, day(2024, 1, 2));
        y1 = addYMCA(p1, day(2024, 1, 3));
        a2 = addAstrand(p2, day(2024, 2, 1));
        w2 = addWHO(p2, day(2024, 2, 2));
    }
    // Copy of the container's entries in insertion order, duplicates included, compared whole
    // against lists built from kind and ID.
    std::vector<CDataReference> entries() { return browser().TestContainer().Entries(); }
    // Each top-level row of the contents list as its text plus its child count, e.g. "Astrand
    // Tests - 2 (2)". The number in the text is the container's count for that kind. The number in
    // parentheses is how many rows the list shows under it, and the filter can make the two
    // differ.
    std::vector<std::string> headings()
    {
        std::vector<std::string> out;
        for (const auto &r : browser().Contents().List().Rows())
            out.push_back(r->Text.toStdString() + " (" + std::to_string(r->Children.size()) + ")");
        return out;
    }
    std::vector<std::string> filters()
    {
        std::vector<std::string> out;
        // The filter items are all tests, then one per kind in the order Astrand, WHO, YMCA, so
        // index 2 selects WHO.
        for (int i = 0; i < 4; ++i)
            out.push_back(browser().FilterItemText(i).toStdString());
        return out;
    }

    CKadGroup *g = nullptr;
    CKadPerson *p1 = nullptr, *p2 = nullptr;
    // Test IDs, -1 until SetUp stores what the add helpers return.
    int a1 = -1, w1 = -1, y1 = -1, a2 = -1, w2 = -1;
};

TEST_F(Container, AnEmptyContainerShowsItsThreeHeadings)
{
    // No group or person is selected and nothing has been added, so every count below is 0.
    tree().Build(-1, -1);
    tree().SelectContainer();
    EXPECT_EQ(browser().View(), TMainBrowserForm::ContainerView);
    EXPECT_EQ(browser().TypeLabel->text(), QStringLiteral("Test Container"));
    EXPECT_EQ(headings(), (std::vector<std::string>{"Astrand Tests - 0 (0)", "WHO Tests - 0 (0)", "YMCA Tests - 0 (0)"}));
    EXPECT_EQ(filters(), (std::vector<std::string>{"All Tests - 0", "Astrand Tests - 0", "WHO Tests - 0",
                                                   "YMCA Tests - 0"}));
    // Column 2 of the contents header must read as the protocol column while the container is
    // shown.
    EXPECT_EQ(browser().Contents().headerData(2, Qt::Horizontal).toString(), QStringLiteral("Protocol Name"));
}

TEST_F(Container, ATestAddedTwiceIsListedAndCountedTwiceAndLeavesAtOnce)
{
    tree().Build(-1, p1->GetID());
    // a1 is added twice on purpose: the container keeps both entries rather than merging them.
    popup(findRow(RowAstrand, a1), "AddTestToContainerItem");
    popup(findRow(RowAstrand, a1), "AddTestToContainerItem");
    popup(findRow(RowWHO, w1), "AddTestToContainerItem");
    EXPECT_EQ(browser().View(), TMainBrowserForm::PersonView) << "adding does not change the view";
    // Entries follow the order of the menu commands, with the duplicate kept.
    EXPECT_EQ(entries(), (std::vector<CDataReference>{{TestKind::Astrand, a1}, {TestKind::Astrand, a1}, {TestKind::WHO, w1}}));

    tree().SelectContainer();
    EXPECT_EQ(headings(), (std::vector<std::string>{"Astrand Tests - 2 (2)", "WHO Tests - 1 (1)", "YMCA Tests - 0 (0)"}));
    EXPECT_EQ(filters(), (std::vector<std::string>{"All Tests - 3", "Astrand Tests - 2", "WHO Tests - 1",
                                                   "YMCA Tests - 0"}));

    // Removing the a1 row drops both a1 entries, since both refer to the same kind and ID. The WHO
    // entry stays.
    popup(findRow(RowAstrand, a1), "RemoveFromContainerItem");
    EXPECT_EQ(entries(), (std::vector<CDataReference>{{TestKind::WHO, w1}}));
    EXPECT_EQ(headings(), (std::vector<std::string>{"Astrand Tests - 0 (0)", "WHO Tests - 1 (1)", "YMCA Tests - 0 (0)"}));
    EXPECT_NE(dm().FindAstrandTestById(a1), nullptr) << "the test itself stays";

    // RemoveAll is invoked from the WHO row but empties the whole container, and the container
    // view stays selected.
    popup(findRow(RowWHO, w1), "RemoveAllFromContainerItem");
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(browser().View(), TMainBrowserForm::ContainerView);
}

TEST_F(Container, TheFilterListsOneTypeWhileTheHeadingsCountAll)
{
    // Adds every test of every person in g: five entries.
    browser().TestContainer().AddTestsOfGroup(dm(), g);
    tree().Build(-1, -1);
    tree().SelectContainer();
    // Index 2 is WHO, so only the WHO heading keeps its child rows. The heading texts still count
    // all kinds, giving "Astrand Tests - 2 (0)".
    browser().SetFilterItem(2);
    EXPECT_EQ(headings(), (std::vector<std::string>{"Astrand Tests - 2 (0)", "WHO Tests - 2 (2)", "YMCA Tests - 1 (0)"}));
    EXPECT_EQ(filters()[0], "All Tests - 5");
    browser().SetFilterItem(0);
    EXPECT_EQ(headings(), (std::vector<std::string>{"Astrand Tests - 2 (2)", "WHO Tests - 2 (2)", "YMCA Tests - 1 (1)"}));
}

TEST_F(Container, DropsAndMenusAddTestsInTheirOrder)
{
    tree().Build(-1, -1);
    const std::vector<CDataReference> p1Tests{{TestKind::Astrand, a1}, {TestKind::WHO, w1}, {TestKind::YMCA, y1}};
    const std::vector<CDataReference> p2Tests{{TestKind::Astrand, a2}, {TestKind::WHO, w2}};
    auto join = [](std::vector<CDataReference> a, const std::vector<CDataReference> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Each row kind dropped on the container node, with the entries it must add. A group adds p1's
    // three tests and then p2's two. A person adds its own tests, and a test adds only itself. A
    // test ID with no record adds nothing.
    const struct {
        int kind;
        int id;
        std::vector<CDataReference> added;
    } drops[] = {
        {RowGroup, g->GetID(), join(p1Tests, p2Tests)},
        {RowPerson, p2->GetID(), p2Tests},
        {RowYMCA, y1, {{TestKind::YMCA, y1}}},
        {RowWHO, 99999, {}}, // a test that is not there
    };
    for (const auto &d : drops) {
        // Cleared each time so that each case is judged only by what its own drop added.
        browser().TestContainer().Clear();
        // ContentsRow encodes a row kind and ID as drag data; the unique_ptr deletes it after the
        // drop.
        std::unique_ptr<QMimeData> mime(KadDrag::ContentsRow(d.kind, d.id));
        tree().HandleDrop(tree().ContainerNode(), mime.get());
        EXPECT_EQ(entries(), d.added) << "row kind " << d.kind;
    }

    // The same through the row menus of each view.
    browser().TestContainer().Clear();
    // The group row's menu must add exactly what dropping the group adds.
    popup(findRow(RowGroup, g->GetID()), "AddGroupTestsItem");
    EXPECT_EQ(entries(), join(p1Tests, p2Tests));
    browser().TestContainer().Clear();
    // The group view is selected first so that p1 has a row in the contents list to open the menu
    // on.
    tree().SelectGroupChild(g->GetID());
    popup(findRow(RowPerson, p1->GetID()), "AddPersonTestsItem");
    EXPECT_EQ(entries(), p1Tests);
    browser().TestContainer().Clear();
    tree().SelectPersonChild(p2->GetID());
    // In the person view, AddAllTestsItem on one of p2's rows adds all of p2's tests, not only w2.
    popup(findRow(RowWHO, w2), "AddAllTestsItem");
    EXPECT_EQ(entries(), p2Tests);

    // The list drags the first selected row.
    tree().SelectRoot();
    // The contents list's own mimeData for the selected group row must decode back to RowGroup and
    // the group's ID.
    std::unique_ptr<QMimeData> mime(
        browser().Contents().mimeData({browser().Contents().IndexOf(findRow(RowGroup, g->GetID()))}));
    int kind = -1, id = -1;
    // ASSERT stops the test here, so kind and id are read only if decoding worked.
    ASSERT_TRUE(KadDrag::DecodeContentsRow(mime.get(), kind, id));
    EXPECT_EQ(kind, RowGroup);
    EXPECT_EQ(id, g->GetID());
}

TEST_F(Container, RemovedTestsLeaveTheContainer)
{
    browser().TestContainer().AddTestsOfGroup(dm(), g);
    // a1 is now in twice: once through the group and once on its own, six entries in all.
    browser().TestContainer().Add(TestKind::Astrand, a1);
    tree().Build(-1, -1);
    tree().SelectContainer();

    // "Remove Test" in the container view removes it from the database, and
    // every entry of it; the view stays.
    sink.answers = {true};
    // Both a1 entries go, and the remaining four keep their original order.
    popup(findRow(RowAstrand, a1), "RemoveTestItem2");
    EXPECT_EQ(dm().FindAstrandTestById(a1), nullptr);
    EXPECT_EQ(browser().View(), TMainBrowserForm::ContainerView);
    EXPECT_EQ(entries(), (std::vector<CDataReference>{{TestKind::WHO, w1}, {TestKind::YMCA, y1}, {TestKind::Astrand, a2}, {TestKind::WHO, w2}}));
    // Only a2 is left of the Astrand tests.
    EXPECT_EQ(headings()[0], "Astrand Tests - 1 (1)");

    // Removing a person takes its tests out as well.
    tree().Build(-1, p2->GetID());
    // The single yes answers the question asked before the person is removed.
    sink.answers = {true};
    ASSERT_TRUE(tree().RemoveSelectedPerson());
    // p2's entries a2 and w2 leave with the person.
    EXPECT_EQ(entries(), (std::vector<CDataReference>{{TestKind::WHO, w1}, {TestKind::YMCA, y1}}));
}

TEST_F(Container, TheRefreshTimerKeepsTheEntriesWhoseTestsRemain)
{
    // Load once more so that the file's change counter is in place, then
    // take the counter's current value.
    const int gid = g->GetID();
    browser().RefreshDatabase(); // the records of the fixture are gone now
    // This tick records the timer's baseline; reloads keeps the count after it so the following
    // checks can compare against it.
    form->TriggerTimerTimer();
    const int reloads = form->ReloadCount();
    // g is stale after the refresh, so the group is looked up again by its ID.
    browser().TestContainer().AddTestsOfGroup(dm(), dm().FindGroupById(gid));
    // With a1 added once more there are six entries, giving headings of 3, 2 and 1 below.
    browser().TestContainer().Add(TestKind::Astrand, a1);
    const auto before = entries();
    tree().SelectContainer();

    // A sibling process adds a person to the same database file, so the file changes without the
    // form knowing and the next tick must reload.
    ASSERT_EQ(runSibling({QStringLiteral("insert-person"), dbPath()}), 0);
    form->TriggerTimerTimer();
    // Exactly one reload happened, so the entries compared next did survive a real reload.
    ASSERT_EQ(form->ReloadCount(), reloads + 1);
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(browser().View(), TMainBrowserForm::ContainerView);
    EXPECT_EQ(headings(), (std::vector<std::string>{"Astrand Tests - 3 (3)", "WHO Tests - 2 (2)", "YMCA Tests - 1 (1)"}));
    // The rows name the records of the new load.
    for (const CDataReference &e : entries()) {
        // Each entry is resolved against the current model, and looking its person up by ID must
        // return the same object. An entry that pointed into the previous load would fail this.
        const CKadBaseTest *t = e.Test(dm());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(dm().FindPersonById(t->GetPerson()->GetID()), t->GetPerson());
    }

    // The other program removes a test: its entries go with the next reload.
    ASSERT_EQ(runSibling({QStringLiteral("exec"), dbPath(),
                          QStringLiteral("DELETE FROM Korvel725AstrandTests WHERE ID = %1").arg(a1)}),
              0);
    // The tick after these two writes by the sibling must reload once more.
    ASSERT_EQ(runSibling({QStringLiteral("insert-person"), dbPath()}), 0);
    form->TriggerTimerTimer();
    ASSERT_EQ(form->ReloadCount(), reloads + 2);
    // Both a1 entries are gone after the reload, and the other four keep their order.
    EXPECT_EQ(entries(), (std::vector<CDataReference>{{TestKind::WHO, w1}, {TestKind::YMCA, y1}, {TestKind::Astrand, a2}, {TestKind::WHO, w2}}));
    EXPECT_EQ(headings()[0], "Astrand Tests - 1 (1)");

    // "Refresh" empties it.
    browser().RefreshDatabase();
    // The explicit refresh clears the container, unlike the timer's reload.
    EXPECT_TRUE(entries().empty());
}

TEST_F(Container, AReloadUnderEveryViewLeavesNoStaleRows)
{
    browser().TestContainer().AddTestsOfGroup(dm(), g);
    const int gid = g->GetID(), p1Id = p1->GetID();
    tree().Build(-1, -1);
    // Nodes are looked up again each time: a rebuild replaces them.
    const std::function<QTreeWidgetItem *()> nodes[] = {
        [this] { return tree().ContainerNode(); }, [this, gid] { return tree().FindGroupNode(gid); },
        [this, p1Id] { return tree().FindPersonNode(p1Id); }, [this] { return tree().RootNode(); }};
    // For the container, group, person and root nodes in turn: select the node, note the view and
    // list lines, reload the model and refresh, then compare.
    for (const auto &node : nodes) {
        tree().setCurrentItem(node());
        const int view = browser().View();
        const auto lines = listLines();
        // The model goes away under the views; they are rebuilt from the new
        // load with the same selection.
        dm().SetDatabase(dm().GetDatabase());
        // The refresh is given the form's current group and person IDs, so it rebuilds the same
        // selection from the new load.
        form->RefreshAfterChange(form->CurrentGroupId(), form->CurrentPersonId());
        EXPECT_EQ(browser().View(), view);
        EXPECT_EQ(listLines(), lines);
        // Each person row's ID must be found in the reloaded model.
        for (const ContentsRow *r : browser().Contents().List().Flattened()) {
            if (r->Kind == RowPerson) {
                EXPECT_NE(dm().FindPersonById(r->ID), nullptr);
            }
        }
        // All five entries from group g survive every reload.
        EXPECT_EQ(browser().TestContainer().Size(), 5u);
    }
}

TEST_F(Container, ClosingTheBrowserEmptiesIt)
{
    browser().TestContainer().AddTestsOfGroup(dm(), g);
    // Closing the browser window empties the container.
    browser().close();
    EXPECT_TRUE(entries().empty());
}

// The container across a restart of the main window: kept in its own file
// in the configuration directory when the window closes, read again when it
// starts.
class ContainerRestart : public Container {
protected:
    // The container file sits in the test environment's configuration directory.
    QString file() const { return env.configDir() + QStringLiteral("/container.txt"); }
    void restart()
    {
        // close must succeed, because the file is written when the window closes. The form is then
        // destroyed, and Start builds a new one that reads the file.
        ASSERT_TRUE(form->close());
        form.reset();
        Start();
    }
    // Status-bar note, empty when no entry was left out.
    QString hint() const { return form->StatusHintText(); }
};

TEST_F(ContainerRestart, TheEntriesComeBackInTheirOrderWithTheirCopies)
{
    browser().TestContainer().AddTestsOfGroup(dm(), g);
    browser().TestContainer().Add(TestKind::WHO, w1);
    const std::vector<CDataReference> before = entries();
    // Five tests of the group plus w1 again: six entries, w1 twice.
    ASSERT_EQ(before.size(), 6u);
    restart();
    EXPECT_TRUE(QFile::exists(file()));
    EXPECT_EQ(entries(), before);
    // A clean restart leaves no note and shows no message.
    EXPECT_EQ(hint(), QString());
    EXPECT_TRUE(sink.messages.empty());
    // The container view shows them.
    tree().SelectContainer();
    EXPECT_EQ(headings(), (std::vector<std::string>{"Astrand Tests - 2 (2)", "WHO Tests - 3 (3)", "YMCA Tests - 1 (1)"}));

    // Emptied, it stays empty.
    browser().TestContainer().Clear();
    restart();
    EXPECT_TRUE(entries().empty());
}

// Tests removed while the program was closed (by the other program), and a
// test whose ID the other program gave to a new test, are left out with one
// note in the status bar.
TEST_F(ContainerRestart, EntriesWhoseTestsHaveGoneAreLeftOutWithOneNote)
{
    struct Case {
        const char *what;
        std::vector<CDataReference> entries;
        std::vector<std::string> sql; // run while the program is closed
        std::vector<CDataReference> left;
        const char *note;
    };
    const std::string astrand = CKadAstrandDataCtrl::TableName;
    const std::string ymca = CKadYMCADataCtrl::TableName;
    // removed_and_id_reused deletes a1, inserts a new Astrand row with a1's ID but for p2, and
    // deletes a2. Both a1 and a2 are then left out, so the reused ID is not taken for the old
    // test, and the note counts 2.
    const Case cases[] = {
        {"nothing_gone", {{TestKind::Astrand, a1}, {TestKind::WHO, w1}, {TestKind::Astrand, a2}}, {},
         {{TestKind::Astrand, a1}, {TestKind::WHO, w1}, {TestKind::Astrand, a2}}, ""},
        {"one_removed", {{TestKind::WHO, w1}, {TestKind::YMCA, y1}},
         {"DELETE FROM " + ymca + " WHERE ID = " + std::to_string(y1)},
         {{TestKind::WHO, w1}},
         "1 test of the test container no longer exists and was left out."},
        {"removed_and_id_reused", {{TestKind::Astrand, a1}, {TestKind::WHO, w1}, {TestKind::Astrand, a2}},
         {"DELETE FROM " + astrand + " WHERE ID = " + std::to_string(a1),
          "INSERT INTO " + astrand + " (ID, PersonID, Created, Workload, AcceptedHr) VALUES (" + std::to_string(a1)
              + ", " + std::to_string(p2->GetID()) + ", 47000.25, 600, 140)",
          "DELETE FROM " + astrand + " WHERE ID = " + std::to_string(a2)},
         {{TestKind::WHO, w1}},
         "2 tests of the test container no longer exist and were left out."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from its own entries, which the close below writes.
        browser().TestContainer().Clear();
        for (const CDataReference &r : c.entries)
            browser().TestContainer().Add(r.Kind, r.ID);
        // The form is closed and destroyed before the SQL runs, so the container file is already
        // written when the database changes.
        ASSERT_TRUE(form->close());
        form.reset();
        for (const std::string &sql : c.sql) {
            sqlite3 *db = nullptr;
            // Each statement opens its own connection through the SQLite C API and closes it
            // afterwards.
            ASSERT_EQ(sqlite3_open(dbPath().toUtf8().constData(), &db), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
            sqlite3_close(db);
        }
        Start();
        EXPECT_EQ(entries(), c.left);
        // nothing_gone expects an empty note; otherwise one sentence counts the tests left out.
        EXPECT_EQ(hint(), QString::fromLatin1(c.note));
        EXPECT_TRUE(sink.messages.empty());
    }
}

// Joins `times` copies of line; "junk\n" with 1000 reserves and builds 5000 bytes. A count of zero
// gives an empty string.
std::string repeated(const std::string &line, int times)
{
    std::string out;
    out.reserve(line.size() * std::size_t(times));
    for (int i = 0; i < times; ++i)
        out += line;
    return out;
}

// A damaged file is named in a message and kept beside itself; the lines
// that can be read still count, and the program starts as always.
TEST_F(ContainerRestart, ADamagedFileIsNamedAndKeptAndLosesNothingElse)
{
    // w2's created value is printed with %.17g, enough digits for a double to read back exactly,
    // so the good lines below match w2.
    const std::string created = [this] {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", dm().FindWHOTestById(w2)->GetCreated());
        return std::string(buf);
    }();
    struct Case {
        const char *what;
        std::string text;
        std::vector<CDataReference> left;
        const char *damage;
    };
    // Each case hand-writes a container file: a header line, then kind, ID and created value per
    // line. Unreadable lines are skipped while good lines still load. A file whose first line is
    // not the header, or that holds over 100000 entries, loads nothing.
    const Case cases[] = {
        {"bad_line", "kad614 test container 1\nWHO " + std::to_string(w2) + " " + created + "\nWHO x 1.5\n",
         {{TestKind::WHO, w2}}, "line 3 cannot be read"},
        {"not_ours", "\x89PNG\r\n\x1a\n", {}, "its first line is not"},
        // Many bad lines: counted, the first few named.
        {"many_bad_lines",
         "kad614 test container 1\nWHO " + std::to_string(w2) + " " + created + "\n" + repeated("junk\n", 1000),
         {{TestKind::WHO, w2}},
         "1000 lines cannot be read, the first at lines 3, 4, 5, 6, 7"},
        // More entries than any container: refused whole, before a line is read.
        {"too_many_entries",
         "kad614 test container 1\n" + repeated("WHO " + std::to_string(w2) + " " + created + "\n", 100001),
         {},
         "it holds more than 100000 entries"},
        {"unknown_kind", "kad614 test container 1\nRowing 1 1.0\nWHO " + std::to_string(w2) + " " + created + "\n",
         {{TestKind::WHO, w2}}, "line 2 cannot be read"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The form is destroyed without close, unlike restart, before the hand-written file is put
        // in place.
        form.reset();
        ASSERT_TRUE(QDir().mkpath(env.configDir()));
        ASSERT_TRUE(writeFile(file(), c.text));
        // Cleared so that the single message expected below comes from this start alone.
        sink.messages.clear();
        Start();
        EXPECT_EQ(entries(), c.left);
        // One message per damaged file, however many of its lines are bad.
        ASSERT_EQ(sink.messages.size(), 1u);
        const std::string &text = sink.messages[0].text;
        EXPECT_NE(text.find(file().toStdString()), std::string::npos) << text;
        EXPECT_NE(text.find(c.damage), std::string::npos) << text;
        // The damaged file is kept byte for byte beside the original, with a .damaged suffix.
        EXPECT_EQ(readFile(file() + QStringLiteral(".damaged")), c.text);
        // mode & 022 tests the group-write and world-write bits.
        EXPECT_EQ(fileNode(file() + QStringLiteral(".damaged")).mode & 022, 0u) << "never group- or world-writable";
        // The program's data is all there.
        EXPECT_EQ(dm().PersonCount(), 2);
        EXPECT_NE(dm().FindAstrandTestById(a1), nullptr);
    }
    // Closing writes a sound file again.
    restart();
    EXPECT_EQ(entries(), (std::vector<CDataReference>{{TestKind::WHO, w2}}));
}

} // namespace
