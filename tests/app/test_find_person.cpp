// Find Person: Ctrl+F (or Edit > Find Person...) opens the find field over
// the tree; typed keys filter the tree to the persons whose first or last
// name holds the text, case and accents ignored; Enter selects the first
// person found, Escape gives back the whole tree and the selection.

#include "BrowserFixture.h"

#include "KadText.h"
#include "ParamNames.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

class FindPerson : public BrowserFixture {
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        runners = addGroup("Runners");
        rowers = addGroup("Rowers");
        addGroup("Walkers"); // no persons: never shown by a find
        add(runners, "Mäkinen", "Aino");
        add(runners, "Makela", "Pekka");
        add(runners, "Berg", "Łukasz");
        add(runners, "Nowak", "Lukas");
        add(rowers, "Østergaard", "Mette");
        selected = add(rowers, "Ek", "Jan");
        tree().Build(-1, selected);
        form->resize(1000, 700);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        tree().setFocus();
    }
    int add(CKadGroup *g, const char *last, const char *first)
    {
        const CKadPerson *p = addPerson(g, KadText::fromDisplay(QString::fromUtf8(last)),
                                        KadText::fromDisplay(QString::fromUtf8(first)));
        return p ? p->GetID() : -1;
    }
    // What the tree shows: "Group/Person" for each person in sight (its
    // group open), "Group" for a shown group, in the tree's order.
    std::vector<std::string> shown()
    {
        std::vector<std::string> out;
        QTreeWidgetItem *root = tree().RootNode();
        for (int i = 0; i < root->childCount(); ++i) {
            QTreeWidgetItem *g = root->child(i);
            if (g->isHidden())
                continue;
            out.push_back(g->text(0).toStdString());
            if (!g->isExpanded())
                continue;
            for (int j = 0; j < g->childCount(); ++j)
                if (!g->child(j)->isHidden())
                    out.push_back(g->text(0).toStdString() + "/" + g->child(j)->text(0).toStdString());
        }
        return out;
    }
    QLineEdit *field() { return form->findChild<QLineEdit *>(QStringLiteral("FindEdit")); }
    void typeFind(const char *text)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        ASSERT_EQ(QApplication::focusWidget(), field());
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(text));
    }
    std::string current() { return tree().currentItem() ? tree().currentItem()->text(0).toStdString() : ""; }

    CKadGroup *runners = nullptr, *rowers = nullptr;
    int selected = -1;
};

struct FindCase {
    const char *what;
    const char *typed;
    std::vector<std::string> shown;
    const char *first; // selected by Enter; empty: nothing found
};

class FindPersonCases : public FindPerson, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindPersonCases, TypingFiltersEnterSelectsTheFirstMatch)
{
    const FindCase &c = GetParam();
    const std::vector<std::string> whole = shown();
    typeFind(c.typed);
    EXPECT_EQ(shown(), c.shown);
    EXPECT_TRUE(tree().ContainerNode()->isHidden()) << "a find shows persons only";
    // Typing changes no selection.
    EXPECT_EQ(current(), "Ek Jan");

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    if (*c.first) {
        EXPECT_EQ(current(), c.first);
        EXPECT_FALSE(form->PersonStatusText().isEmpty());
        EXPECT_TRUE(field()->isHidden());
        EXPECT_EQ(QApplication::focusWidget(), &tree());
        // The whole tree again, the found person's group open.
        EXPECT_FALSE(tree().ContainerNode()->isHidden());
        for (int i = 0; i < tree().RootNode()->childCount(); ++i)
            EXPECT_FALSE(tree().RootNode()->child(i)->isHidden());
        EXPECT_TRUE(tree().currentItem()->parent()->isExpanded());
    } else {
        // Nothing to select: the field stays for more typing.
        EXPECT_EQ(current(), "Ek Jan");
        EXPECT_TRUE(field()->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(shown(), whole);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, FindPersonCases,
    ::testing::Values(
        FindCase{"accent_in_the_name", "makinen", {"Runners", "Runners/Mäkinen Aino"}, "Mäkinen Aino"},
        FindCase{"part_of_the_name_in_two", "mak", {"Runners", "Runners/Makela Pekka", "Runners/Mäkinen Aino"},
                 "Makela Pekka"},
        FindCase{"letter_without_decomposition", "lukasz", {"Runners", "Runners/Berg Łukasz"}, "Berg Łukasz"},
        FindCase{"stroke_o_and_upper_case", "OSTER", {"Rowers", "Rowers/Østergaard Mette"}, "Østergaard Mette"},
        FindCase{"first_names_of_two_groups", "e",
                 {"Rowers", "Rowers/Ek Jan", "Rowers/Østergaard Mette", "Runners", "Runners/Berg Łukasz",
                  "Runners/Makela Pekka", "Runners/Mäkinen Aino"},
                 "Ek Jan"},
        FindCase{"nobody", "zz", {}, ""}),
    NameByWhat());

TEST_F(FindPerson, EscapeGivesBackTheWholeTreeAndTheSelection)
{
    // The groups as the user had them open.
    tree().FindGroupNode(runners->GetID())->setExpanded(false);
    const std::vector<std::string> whole = shown();
    typeFind("luk");
    EXPECT_EQ(shown(), (std::vector<std::string>{"Runners", "Runners/Berg Łukasz", "Runners/Nowak Lukas"}));
    // A click on a found person selects it, as any node.
    ASSERT_NE(tree().FirstFound(), nullptr);
    tree().setCurrentItem(tree().FirstFound());
    EXPECT_EQ(current(), "Berg Łukasz");
    field()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(shown(), whole);
    EXPECT_EQ(current(), "Ek Jan");
    EXPECT_TRUE(field()->isHidden());
    EXPECT_FALSE(tree().Finding());
}

// The Edit menu's item opens the same field; a rebuild of the tree while a
// find is under way (the other program wrote) keeps filtering the new nodes.
TEST_F(FindPerson, TheEditMenuOpensItAndAReloadKeepsTheFilter)
{
    QAction *item = form->action(QStringLiteral("FindPersonItem"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Find Person..."));
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    item->trigger();
    ASSERT_EQ(QApplication::focusWidget(), field());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("lukas"));
    EXPECT_EQ(shown(), (std::vector<std::string>{"Runners", "Runners/Berg Łukasz", "Runners/Nowak Lukas"}));

    add(rowers, "Lukasiewicz", "Jan");
    tree().Build(-1, selected);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Rowers", "Rowers/Lukasiewicz Jan", "Runners", "Runners/Berg Łukasz",
                                                 "Runners/Nowak Lukas"}));
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(current(), "Lukasiewicz Jan");
}

} // namespace
