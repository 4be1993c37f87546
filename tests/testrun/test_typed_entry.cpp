// A guided test as the supervisor meets it at the keyboard: the entry that
// opens has the focus with its proposal selected, the digits typed replace
// it and are the values stored; the browser lists the new test at once.

#include "TestRunFixture.h"

#include "ParamNames.h"

#include <map>
#include <string>
#include <vector>

namespace {

struct TypedEntry {
    const char *field; // the entry field that opens
    const char *typed; // what the supervisor types into it
};

struct TypedRunCase {
    const char *what;
    int kind; // 0 Astrand, 1 WHO, 2 YMCA
    const char *menuAction;
    std::vector<TypedEntry> entries;
};

class TypedRun : public TestRunFixture, public ::testing::WithParamInterface<TypedRunCase> {
protected:
    void SetUp() override
    {
        TestRunFixture::SetUp();
        onTestWindow = [this](TAstrandTestForm &w) { Drive(w); };
        onWhoWindow = [this](TWHOTestForm &w) { Drive(w); };
        onYmcaWindow = [this](TYMCATestForm &w) { Drive(w); };
    }

    // Runs the clock second by second. Whenever an entry field opens it must
    // hold the keyboard focus with its whole text selected; the case's next
    // value is then typed as keys into whatever has the focus.
    void Drive(TTestForm &w)
    {
        ShowActive(w);
        const QList<TEntryEdit *> edits = w.findChildren<TEntryEdit *>();
        ASSERT_FALSE(edits.isEmpty());
        std::map<TEntryEdit *, bool> wasOpen;
        const std::vector<TypedEntry> &entries = GetParam().entries;
        size_t next = 0;
        Start(w);
        for (int t = 1; t <= 20 * 60 && w.Protocol().Running(); ++t) {
            At(w, t / 60, t % 60);
            for (TEntryEdit *e : edits) {
                const bool open = e->isEnabled();
                if (open && !wasOpen[e]) {
                    const QString at = w.TimeEdit->text();
                    ASSERT_LT(next, entries.size()) << "one entry more than the case has, at " << at.toStdString();
                    const QString typed = QString::fromLatin1(entries[next].typed);
                    EXPECT_EQ(e->objectName().toStdString(), entries[next].field) << at.toStdString();
                    EXPECT_EQ(QApplication::focusWidget(), e) << e->objectName().toStdString() << " at "
                                                              << at.toStdString();
                    ASSERT_FALSE(e->text().isEmpty());
                    ASSERT_NE(e->text(), typed) << "the case must type over a different value";
                    EXPECT_EQ(e->selectedText(), e->text()) << at.toStdString();
                    proposals.push_back(e->text().toStdString());
                    TypeIntoFocus(typed);
                    EXPECT_EQ(e->text(), typed) << at.toStdString();
                    ++next;
                }
                wasOpen[e] = open;
            }
        }
        EXPECT_EQ(next, entries.size());
        EXPECT_EQ(w.Protocol().CurrentState(), TestProtocol::State::Finished) << sink.texts().size();
        storedId = w.StoredTestId();
    }

    // The stored values in the order they were typed.
    std::vector<int> StoredInTypedOrder()
    {
        // What a fresh load of the file holds.
        dm().SetDatabase(dm().GetDatabase());
        std::vector<int> out;
        switch (GetParam().kind) {
        case 0: {
            const CKadAstrand *t = dm().FindAstrandTestById(storedId);
            if (!t)
                return out;
            const auto &data = t->GetData(); // latest first
            for (auto it = data.rbegin(); it != data.rend(); ++it)
                out.push_back(it->HeartRate);
            out.push_back(t->GetAcceptedHr());
            break;
        }
        case 1: {
            const CKadWHO *t = dm().FindWHOTestById(storedId);
            if (!t)
                return out;
            out = {static_cast<int>(t->GetPower1()), t->GetRate1(), static_cast<int>(t->GetPower2()),
                   t->GetRate2(), static_cast<int>(t->GetPower3()), t->GetRate3()};
            break;
        }
        default: {
            const CKadYMCA *t = dm().FindYMCATestById(storedId);
            if (!t)
                return out;
            out = {t->GetRate1(), t->GetRate2(), t->GetRate3()};
            break;
        }
        }
        return out;
    }

    std::vector<std::string> proposals;
    int storedId = -2;
};

TEST_P(TypedRun, StoresExactlyWhatWasTypedAndListsTheTestAtOnce)
{
    const TypedRunCase &c = GetParam();
    // The supervisor has the person's tests in view.
    tree().Build(-1, personId);
    ASSERT_EQ(browser().View(), TMainBrowserForm::PersonView);
    ASSERT_EQ(browser().FilterItemText(0).toStdString(), "All Tests - 0");

    form->action(QString::fromLatin1(c.menuAction))->trigger();

    EXPECT_TRUE(sink.messages.empty()) << sink.texts().front();
    ASSERT_GE(storedId, 0);
    std::vector<int> typed;
    for (const TypedEntry &e : c.entries)
        typed.push_back(std::stoi(e.typed));
    std::vector<int> expected = typed;
    if (c.kind == 0)
        expected.push_back(typed.back()); // the accepted heart rate is the last minute's
    EXPECT_EQ(StoredInTypedOrder(), expected);

    // Listed and selected without another click in the tree.
    EXPECT_EQ(browser().View(), TMainBrowserForm::PersonView);
    EXPECT_EQ(browser().FilterItemText(0).toStdString(), "All Tests - 1");
    EXPECT_EQ(browser().FilterItemText(c.kind + 1), BrowserText::FilterText(c.kind + 1, 1));
    const ContentsRow *selected = browser().SelectedRow();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->Kind, RowAstrand + c.kind);
    EXPECT_EQ(selected->ID, storedId);
}

// Every value differs from what the field proposes when it opens: the
// Astrand heart rate starts at the workload's lower limit (118) and then at
// the last minute's; the WHO workloads at the lower limit + 5 of the level
// (41 years, 80 kg: 70-100, 95-135, 120-165 W) and the heart rates at 125,
// 140, 155; the YMCA heart rates at 100 and then at the level before.
INSTANTIATE_TEST_SUITE_P(
    Keyboard, TypedRun,
    ::testing::Values(TypedRunCase{"astrand",
                                   0,
                                   "AstrandMenuItem",
                                   {{"FirstRateEdit", "125"},
                                    {"FirstRateEdit", "128"},
                                    {"FirstRateEdit", "131"},
                                    {"FirstRateEdit", "130"},
                                    {"FirstRateEdit", "133"},
                                    {"FirstRateEdit", "135"}}},
                      TypedRunCase{"who",
                                   1,
                                   "WHOMenuItem",
                                   {{"WorkloadEdit", "100"},
                                    {"RateEdit", "132"},
                                    {"WorkloadEdit", "110"},
                                    {"RateEdit", "147"},
                                    {"WorkloadEdit", "150"},
                                    {"RateEdit", "163"}}},
                      TypedRunCase{"ymca",
                                   2,
                                   "YMCAMenuItem",
                                   {{"RateEdit", "95"}, {"RateEdit", "128"}, {"RateEdit", "142"}}}),
    NameByWhat());

// How the focus comes back to the heart-rate field after something else
// had it, and Enter in the field.
struct RefocusCase {
    const char *what;
    const char *before; // typed first, at the entry's opening
    int how;            // 0 Tab from the Abort button, 1 a click, 2 Enter
    const char *after;  // typed then
    int stored;
};

class TypedRefocus : public TestRunFixture, public ::testing::WithParamInterface<RefocusCase> {};

TEST_P(TypedRefocus, TheWholeTextIsSelectedAgain)
{
    const RefocusCase &c = GetParam();
    int stored = -1;
    bool stillRunning = false;
    onTestWindow = [&](TAstrandTestForm &w) {
        ShowActive(w);
        Start(w);
        At(w, 1, 3);
        ASSERT_EQ(QApplication::focusWidget(), w.FirstRateEdit);
        TypeIntoFocus(QString::fromLatin1(c.before));
        ASSERT_EQ(w.FirstRateEdit->text().toStdString(), c.before);
        switch (c.how) {
        case 0:
            w.AbortBitBtn->setFocus(Qt::OtherFocusReason);
            for (int i = 0; i < 10 && QApplication::focusWidget() != w.FirstRateEdit; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            break;
        case 1:
            w.AbortBitBtn->setFocus(Qt::OtherFocusReason);
            // Near the left end, where a plain click would put the cursor.
            QTest::mouseClick(w.FirstRateEdit, Qt::LeftButton, {}, QPoint(3, w.FirstRateEdit->height() / 2));
            break;
        default:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            break;
        }
        ASSERT_EQ(QApplication::focusWidget(), w.FirstRateEdit);
        EXPECT_EQ(w.FirstRateEdit->text().toStdString(), c.before);
        EXPECT_EQ(w.FirstRateEdit->selectedText().toStdString(), c.before);
        TypeIntoFocus(QString::fromLatin1(c.after));
        At(w, 1, 15);
        stillRunning = w.Protocol().Running() && w.isVisible();
        if (!w.Astrand().HeartRates().empty())
            stored = w.Astrand().HeartRates().front();
        AbortRun(w);
    };
    form->TestCommand(TestKind::Astrand);
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(stored, c.stored);
}

INSTANTIATE_TEST_SUITE_P(Keyboard, TypedRefocus,
                         ::testing::Values(RefocusCase{"tab", "12", 0, "131", 131},
                                           RefocusCase{"click", "12", 1, "131", 131},
                                           RefocusCase{"enter", "13", 2, "132", 132}),
                         NameByWhat());

} // namespace
