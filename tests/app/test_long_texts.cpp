// A text of megabytes (a group name another program stored) is shown cut to
// one line's worth in the tree, the contents list and the status bar, and
// stored whole.

#include "BrowserFixture.h"
#include "KadText.h"

#include <string>

namespace {

using LongTexts = BrowserFixture;

TEST_F(LongTexts, AreShownShortAndStoredWhole)
{
    const std::string name = "Team" + std::string(4 * 1024 * 1024, 'x');
    CKadGroup *g = addGroup(name);
    ASSERT_NE(g, nullptr);
    CKadPerson *p = addPerson(g, "Aho" + std::string(100000, 'y'), "Alice");
    ASSERT_NE(p, nullptr);
    const int gid = g->GetID(), pid = p->GetID();

    tree().Build(-1, -1); // the database view lists the groups
    const QString groupNode = tree().FindGroupNode(gid)->text(0);
    const QString personNode = tree().FindPersonNode(pid)->text(0);
    const QString groupCell =
        browser().Contents().data(browser().Contents().IndexOf(findRow(RowGroup, gid), 0)).toString();
    form->SelectionChanged(g, p);
    const QString groupStatus = form->GroupStatusText();
    const QString personStatus = form->PersonStatusText();

    for (const QString &shown : {groupNode, personNode, groupCell, groupStatus, personStatus}) {
        EXPECT_LE(shown.size(), KadText::ViewChars);
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.left(20).toStdString();
    }
    EXPECT_TRUE(groupNode.startsWith(QStringLiteral("Teamxxx")));
    EXPECT_TRUE(personStatus.startsWith(QStringLiteral("Ahoyyy")));
    EXPECT_EQ(scalarInt("SELECT length(Name) FROM Groups WHERE ID = " + std::to_string(gid)),
              static_cast<int>(name.size()));
    EXPECT_EQ(dm().FindGroupById(gid)->GetName(), name);
}

TEST(ForView, CutsOnlyLongTextsAndNeverHalfACharacter)
{
    const QString exact(KadText::ViewChars, QLatin1Char('a'));
    EXPECT_EQ(KadText::forView(exact), exact);
    EXPECT_EQ(KadText::forView(QString()), QString());
    // A character outside the basic plane (two UTF-16 units) across the cut.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    QString text(KadText::ViewChars - 2, QLatin1Char('b'));
    text += emoji + emoji;
    const QString shown = KadText::forView(text);
    EXPECT_LE(shown.size(), KadText::ViewChars);
    EXPECT_FALSE(shown.at(shown.size() - 2).isHighSurrogate());
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
}

} // namespace
