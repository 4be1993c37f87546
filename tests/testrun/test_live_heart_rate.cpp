// Guided tests with live heart rates from a replayed strap and no typing:
// every heart-rate entry opens holding the mean of the values received in
// the 15 seconds before it, selected, and that is what is stored. When the
// replay ends mid-run the entries open as without a strap, the supervisor
// types, and the run completes.

#include "TestRunFixture.h"

#include "CKadHrCurveDataCtrl.h"
#include "BluetoothHeartRate.h"
#include "HeartRateSupply.h"
#include "ReplayHeartRateSource.h"
#include "KadTestKind.h"
#include "ParamNames.h"
#include "TestFiles.h"
#include "TestStore.h"

#include <QLabel>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

struct LiveRunCase {
    const char *what;
    TestKind kind;
    const char *menuAction;
    int traceSeconds; // the trace holds a value for each second 0..traceSeconds-1
    int base;         // the trace's heart rate: base + perMinute * s / 60 + a ripple of 0..4
    int perMinute;
};

int traceBpm(const LiveRunCase &c, int s) { return c.base + c.perMinute * s / 60 + (s * 7) % 5; }

class LiveRun : public TestRunFixture, public ::testing::WithParamInterface<LiveRunCase> {
protected:
    void SetUp() override
    {
        TestRunFixture::SetUp();
        const LiveRunCase &c = GetParam();
        std::string text = "# seconds, bpm, RR ms\n";
        for (int s = 0; s < c.traceSeconds; ++s) {
            const int bpm = traceBpm(c, s);
            text += std::to_string(s) + ", " + std::to_string(bpm) + ", " + std::to_string(60000 / bpm) + "\n";
        }
        const QString path = dir.filePath(QStringLiteral("trace.csv"));
        ASSERT_TRUE(writeFile(path, text));
        QString error;
        ASSERT_TRUE(HeartRateSupply::UseReplayFile(path, error)) << error.toStdString();
        onTestWindow = [this](TAstrandTestForm &w) { Drive(w, w.FirstRateEdit); };
        onWhoWindow = [this](TWHOTestForm &w) { Drive(w, w.RateEdit); };
        onYmcaWindow = [this](TYMCATestForm &w) { Drive(w, w.RateEdit); };
    }
    void TearDown() override
    {
        HeartRateSupply::StopReplay();
        TestRunFixture::TearDown();
    }

    // The rounded mean of the trace's values in the 15 seconds before the
    // entry of a minute; -1 when the trace has none there.
    int TraceMean(int minute) const
    {
        const LiveRunCase &c = GetParam();
        int sum = 0;
        int count = 0;
        for (int s = minute * 60 - 15; s < minute * 60; ++s) {
            if (s < c.traceSeconds) {
                sum += traceBpm(c, s);
                ++count;
            }
        }
        return count ? static_cast<int>(std::lround(static_cast<double>(sum) / count)) : -1;
    }

    void Drive(TTestForm &w, QLineEdit *rate)
    {
        const LiveRunCase &c = GetParam();
        ShowActive(w);
        ASSERT_TRUE(w.HeartRateGroupBox->isVisible());
        Start(w);
        bool wasOpen = false;
        for (int t = 1; t <= 20 * 60 && w.Protocol().Running(); ++t) {
            At(w, t / 60, t % 60);
            const std::string at = w.TimeEdit->text().toStdString();
            if (t < c.traceSeconds) {
                EXPECT_EQ(w.HeartRateLabel->text().toInt(), traceBpm(c, t)) << at;
                EXPECT_EQ(w.HeartRateStateLabel->text().toStdString(), "connected") << at;
            } else if (t >= c.traceSeconds - 1 + ReplayHeartRateSource::SilenceMs / 1000) {
                EXPECT_EQ(w.HeartRateLabel->text().toStdString(), "--") << at;
                EXPECT_EQ(w.HeartRateStateLabel->text().toStdString(), "no signal") << at;
            }
            const bool open = rate->isEnabled();
            if (open && !wasOpen) {
                const int minute = w.Protocol().EntryMinute();
                const int mean = TraceMean(minute);
                EXPECT_EQ(QApplication::focusWidget(), rate) << at;
                EXPECT_EQ(rate->selectedText(), rate->text()) << at;
                if (mean >= 0) {
                    EXPECT_EQ(rate->text().toInt(), mean) << "minute " << minute;
                    stored.push_back(mean);
                } else {
                    // As without a strap: the usual proposal, typed over.
                    const int typed = rate->text().toInt() + (c.kind == TestKind::Astrand ? 1 : 8);
                    TypeIntoFocus(QString::number(typed));
                    stored.push_back(typed);
                    ++typedEntries;
                }
            }
            wasOpen = open;
        }
        EXPECT_EQ(w.Protocol().CurrentState(), TestProtocol::State::Finished) << sink.texts().size();
        endSecond = w.Protocol().Clock().ElapsedSeconds();
        curve = w.Protocol().Curve();
        storedId = w.StoredTestId();
    }

    std::vector<int> StoredRates()
    {
        dm().SetDatabase(dm().GetDatabase());
        std::vector<int> out;
        switch (GetParam().kind) {
        case TestKind::Astrand:
            if (const CKadAstrand *t = dm().FindAstrandTestById(storedId)) {
                const auto &data = t->GetData(); // latest first
                for (auto it = data.rbegin(); it != data.rend(); ++it)
                    out.push_back(it->HeartRate);
            }
            break;
        case TestKind::WHO:
            if (const CKadWHO *t = dm().FindWHOTestById(storedId))
                out = {t->GetRate1(), t->GetRate2(), t->GetRate3()};
            break;
        case TestKind::YMCA:
            if (const CKadYMCA *t = dm().FindYMCATestById(storedId))
                out = {t->GetRate1(), t->GetRate2(), t->GetRate3()};
            break;
        }
        return out;
    }

    QTemporaryDir dir;
    std::vector<int> stored;
    int typedEntries = 0;
    int endSecond = -1;
    HeartRateCurve curve;
    int storedId = -2;
};

TEST_P(LiveRun, StoresTheMeansOfTheMeasuringWindowsAndTheCurve)
{
    const LiveRunCase &c = GetParam();
    form->action(QString::fromLatin1(c.menuAction))->trigger();

    EXPECT_TRUE(sink.messages.empty()) << sink.texts().front();
    ASSERT_GE(storedId, 0);
    ASSERT_EQ(stored.size(), 3u + (c.kind == TestKind::Astrand ? 3u : 0u));
    EXPECT_EQ(StoredRates(), stored);
    // A trace that ends mid-run leaves the later entries to the keyboard.
    EXPECT_EQ(typedEntries > 0, c.traceSeconds < endSecond) << "ends at " << endSecond;

    HeartRateCurve expected;
    for (int s = 0; s < c.traceSeconds && s <= endSecond; ++s)
        expected.push_back({s, traceBpm(c, s)});
    EXPECT_EQ(curve, expected);
    // Stored beside the test, as a fresh read of the file finds it.
    const CKadBaseTest *test = dm().FindTestOfKind(c.kind, storedId);
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(CKadHrCurveDataCtrl(dm().GetDatabase()).Read(c.kind, storedId, test->GetCreated()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Replay, LiveRun,
    ::testing::Values(LiveRunCase{"astrand", TestKind::Astrand, "AstrandMenuItem", 1200, 124, 0},
                      LiveRunCase{"astrand_trace_ends_in_minute_4", TestKind::Astrand, "AstrandMenuItem", 200, 124, 0},
                      LiveRunCase{"who", TestKind::WHO, "WHOMenuItem", 1200, 95, 4},
                      LiveRunCase{"who_trace_ends_in_minute_5", TestKind::WHO, "WHOMenuItem", 300, 95, 4},
                      LiveRunCase{"ymca", TestKind::YMCA, "YMCAMenuItem", 1200, 92, 4},
                      LiveRunCase{"ymca_trace_ends_in_minute_4", TestKind::YMCA, "YMCAMenuItem", 250, 92, 4}),
    NameByWhat());

// The curve is stored in the same write as its test: while the file refuses
// the curve, the test is not kept either; the user is told why and asked to
// try again, and the retry stores both.
using LiveRunCurveRefused = LiveRun;

TEST_P(LiveRunCurveRefused, NeitherTheTestNorItsCurveStaysUntilBothCanBeStored)
{
    const LiveRunCase &c = GetParam();
    const std::string rows = std::string("SELECT COUNT(*) FROM ") + KadTestKinds::Of(c.kind).Table;
    exec(CKadHrCurveDataCtrl::CreateSql);
    exec("CREATE TRIGGER RefuseCurves BEFORE INSERT ON KadHeartRateCurve "
         "BEGIN SELECT RAISE(ABORT, 'curve refused'); END");
    RepairingSink retrySink;
    int rowsAtQuestion = -1;
    retrySink.repair = [&] {
        rowsAtQuestion = scalarInt(rows);
        exec("DROP TRIGGER IF EXISTS RefuseCurves");
    };
    retrySink.answers = {true};
    form->action(QString::fromLatin1(c.menuAction))->trigger();

    ASSERT_EQ(retrySink.messages.size(), 2u) << ::testing::PrintToString(retrySink.texts());
    EXPECT_NE(retrySink.messages[0].text.find("curve refused"), std::string::npos) << retrySink.messages[0].text;
    EXPECT_EQ(retrySink.messages[1].text, TestStore::RetryQuestionText());
    EXPECT_EQ(rowsAtQuestion, 0) << "the test went out of the file with its refused curve";
    ASSERT_GE(storedId, 0);
    EXPECT_EQ(scalarInt(rows), 1);
    ASSERT_FALSE(curve.empty());
    const CKadBaseTest *test = dm().FindTestOfKind(c.kind, storedId);
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(dm().StoredCurve(c.kind, *test), curve);
}

INSTANTIATE_TEST_SUITE_P(Replay, LiveRunCurveRefused,
                         ::testing::Values(LiveRunCase{"astrand", TestKind::Astrand, "AstrandMenuItem", 1200, 124, 0},
                                           LiveRunCase{"ymca", TestKind::YMCA, "YMCAMenuItem", 1200, 92, 4}),
                         NameByWhat());

} // namespace

namespace {

// A strap chosen in the settings on a computer without Bluetooth: the test
// window says so beside the clock, and the test runs and is typed as
// without a strap. The real Bluetooth of this computer is asked.
class StrapWithoutBluetooth : public TestRunFixture {};

TEST_F(StrapWithoutBluetooth, TheWindowSaysSoAndTheTestRunsAsAlways)
{
    QString why;
    if (BluetoothHeartRate::AdapterPresent(why))
        GTEST_SKIP() << "this computer has a Bluetooth adapter; the case needs one without";
    Settings::Instance().SetHeartRateStrap("C4:7C:8D:6A:12:F0", "HRM-Pro 42");
    std::vector<int> stored;
    onTestWindow = [&](TAstrandTestForm &w) {
        ASSERT_NE(w.HeartRate(), nullptr);
        EXPECT_EQ(w.HeartRate()->State(), HeartRateState::Unavailable);
        EXPECT_TRUE(w.HeartRateGroupBox->isVisibleTo(&w));
        EXPECT_EQ(w.HeartRateLabel->text().toStdString(), "--");
        EXPECT_EQ(w.HeartRateStateLabel->text(), BluetoothHeartRate::NoAdapterText());
        ShowActive(w);
        Start(w);
        At(w, 0, 20);
        w.WorkloadRadioGroup->ClickItem(2);
        for (int hr : {120, 125, 128, 129, 130, 134}) {
            const int m = w.Astrand().EntryMinute();
            At(w, m, 3);
            ASSERT_EQ(QApplication::focusWidget(), w.FirstRateEdit) << "minute " << m;
            TypeIntoFocus(QString::number(hr));
            At(w, m, 15);
        }
        EXPECT_EQ(w.Protocol().CurrentState(), TestProtocol::State::Finished);
        EXPECT_TRUE(w.Protocol().Curve().empty());
        const int id = w.StoredTestId();
        ASSERT_GE(id, 0);
        const CKadAstrand *t = dm().FindAstrandTestById(id);
        ASSERT_NE(t, nullptr);
        for (auto it = t->GetData().rbegin(); it != t->GetData().rend(); ++it)
            stored.push_back(it->HeartRate);
        EXPECT_TRUE(CKadHrCurveDataCtrl(dm().GetDatabase()).Read(TestKind::Astrand, id, t->GetCreated()).empty());
    };
    form->action(QStringLiteral("AstrandMenuItem"))->trigger();
    Settings::Instance().SetHeartRateStrap("", "");
    EXPECT_EQ(stored, (std::vector<int>{120, 125, 128, 129, 130, 134}));
    EXPECT_TRUE(sink.messages.empty()) << sink.texts().front();
}

} // namespace
