// Codes that name no test kind find nothing, wherever they come from: a
// dragged row, a row of the contents list, a comparison's type code or a
// comparison menu's tag. Code -1 lies below every kind and 3 one past the
// last, in each encoding at its own place: row kinds -1 and 5 (the test rows
// are 2 to 4), type codes 0 and 4 (1 to 3), menu tags base - 1 and base + 3.

#include "CompareFixture.h"

#include "Analyzeform.h"
#include "Comparemenu.h"
#include "Kaddragdata.h"

#include <QMimeData>

namespace {

// Eva of the group "Runners" has one test of each kind, each with an estimate.
class UnknownKindCode : public CompareFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        CompareFixture::SetUp();
        p = eva;
        ids = {astrand(eva, day(2024, 1, 1), 140), who(eva, day(2024, 1, 2), 150),
               ymca(eva, day(2024, 1, 3), 130, 160)};
    }
    int code() const { return GetParam(); }
    int rowKind() const { return code() < 0 ? code() : RowAstrand + code(); }
    std::size_t analysisWindows() const
    {
        std::size_t n = 0;
        for (QObject *o : form->children())
            n += qobject_cast<TAnalyzeForm *>(o) != nullptr;
        return n;
    }

    const CKadPerson *p = nullptr;
    std::vector<int> ids;
};

TEST_P(UnknownKindCode, ADraggedOrListedRowOfNoKindAddsNothingAndOpensNoWindow)
{
    tree().Build(-1, -1);
    for (int id : ids) {
        std::unique_ptr<QMimeData> mime(KadDrag::ContentsRow(rowKind(), id));
        EXPECT_FALSE(tree().HandleDrop(tree().ContainerNode(), mime.get())) << id;
    }
    EXPECT_TRUE(browser().TestContainer().Empty());

    // A row of that kind in the list, under an ID every kind has: neither the
    // double-click nor "Analyze" opens a window.
    for (int id : ids) {
        browser().Contents().Refill([&](CKadContentsList &list) {
            list.Clear(true);
            ContentsRow row;
            row.Kind = rowKind();
            row.ID = id;
            list.Add(std::move(row));
        });
        const ContentsRow *row = browser().Contents().List().Rows().front().get();
        browser().SelectRow(row);
        EXPECT_FALSE(form->action(QStringLiteral("AnalyseToolButtonAction"))->isEnabled());
        browser().AnalyzeSelected();
        browser().ContentsDrawTreeDblClick(browser().Contents().IndexOf(row));
    }
    EXPECT_EQ(analysisWindows(), 0u);
    EXPECT_TRUE(sink.messages.empty());

    // The same row kind of a test that is there opens its window: the
    // refusal above is the kind's.
    tree().Build(-1, p->GetID());
    const ContentsRow *known = findRow(RowWHO, ids[1]);
    ASSERT_NE(known, nullptr);
    browser().ContentsDrawTreeDblClick(browser().Contents().IndexOf(known));
    EXPECT_EQ(analysisWindows(), 1u);
}

TEST_P(UnknownKindCode, AComparisonOfNoKindHasNoRowsAndNoMenuItem)
{
    // A comparison is made of a kind, never of a code: the code decodes to
    // nothing, so there is nothing to compare and no menu item opens one.
    EXPECT_FALSE(KadTestKinds::FromTypeCode(code() + 1).has_value());
    for (int base : {CompareMenu::GroupTags, CompareMenu::PersonTags, CompareMenu::ContainerTags}) {
        int source = -7;
        TestKind kind = TestKind::YMCA;
        EXPECT_FALSE(CompareMenu::DecodeTag(base + code(), source, kind)) << base;
        EXPECT_EQ(source, -7) << base;
        EXPECT_EQ(kind, TestKind::YMCA) << base;
    }
    // Every kind the codes leave out is reached by its own code.
    for (const KadTestKind &k : KadTestKinds::All) {
        ASSERT_EQ(KadTestKinds::FromTypeCode(k.TypeCode), k.Kind) << k.Word;
        CKadComparison known(k.Kind);
        EXPECT_EQ(known.CollectPerson(dm(), classes()->Astrand(), p->GetID()), 1) << k.Word;
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, UnknownKindCode, ::testing::Values(-1, 3),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return info.param < 0 ? std::string("Minus1") : "Code" + std::to_string(info.param);
                         });

} // namespace
