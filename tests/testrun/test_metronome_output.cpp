// The metronome heard at the output of a real sound server: a private
// PulseAudio server with a null sink, whose monitor is recorded while a test
// window runs its metronome at 70 rpm.

#include "TestRunFixture.h"

#include "Ppacer.h"
#include "PreSettings.h"
#include "SoundServer.h"
#include "TestMetronome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace {

// The program's audio output, with the desktop's beep counted (it makes no
// sound on the test's display).
class CountedBeepOutput : public TestSound::DesktopOutput {
public:
    void Beep() override { ++beeps; }
    int beeps = 0;
};

// Keeps the window's events going for ms, or until done.
template <class Done>
void runFor(int ms, Done done)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && !done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}
void runFor(int ms)
{
    runFor(ms, [] { return false; });
}

const std::string soundText = "Metronome: sound";
const std::string beepText = "Metronome: beep (no audio output)";
// 70 rpm: a beat every 60000 / 140 ms.
const double beatMs = 60000.0 / (2 * 70);

class MetronomeAtTheOutput : public TestRunFixture {
protected:
    void SetUp() override
    {
        TestRunFixture::SetUp();
        onPreSettings = [](TPreSettingsForm &f) {
            f.RpmRadioGroup->ClickItem(2);
            f.MetronomRadioGroup->ClickItem(0);
        };
    }

    // Records the sink while a test window runs its metronome for ms after
    // "Start", then aborts it and records on a little.
    std::vector<int16_t> RecordRun(SoundServer &server, int ms, qint64 &runMs)
    {
        std::vector<int16_t> recorded;
        onTestWindow = [&](TAstrandTestForm &w) {
            EXPECT_EQ(w.MetronomeStateLabel->text().toStdString(), soundText);
            ASSERT_TRUE(server.StartRecording()) << "parec did not record";
            QElapsedTimer run;
            run.start();
            Start(w);
            runFor(ms);
            AbortRun(w);
            runMs = run.elapsed();
            // Whatever was still queued would play now.
            runFor(600);
            recorded = server.StopRecording();
        };
        form->TestCommand(TestKind::Astrand);
        return recorded;
    }

    // Every click of a recording: the count against the beats of the run and
    // each interval against the beat.
    static void CheckClicks(const std::vector<int16_t> &recorded, qint64 runMs)
    {
        const std::vector<int64_t> onsets = ClickOnsets(recorded, ClickGenerator::Peak / 4, SoundServer::Rate / 10);
        const auto beats = static_cast<int64_t>(runMs / PacerPeriodMs(70));
        EXPECT_NEAR(static_cast<double>(onsets.size()), static_cast<double>(beats), 1.0)
            << "run of " << runMs << " ms, " << recorded.size() << " samples recorded";
        for (size_t i = 1; i < onsets.size(); ++i)
            EXPECT_NEAR((onsets[i] - onsets[i - 1]) * 1000.0 / SoundServer::Rate, beatMs, 1.0)
                << "between clicks " << i << " and " << i + 1;
    }

    CountedBeepOutput output;
    TestSound::ScopedOutput useOutput{&output};
};

TEST_F(MetronomeAtTheOutput, ClicksOnEveryBeatOfTheRun)
{
    SoundServer server;
    if (!server.Started())
        GTEST_SKIP() << "No private sound server could be started: " << server.Problem().toStdString();
    qint64 runMs = 0;
    const std::vector<int16_t> recorded = RecordRun(server, 5000, runMs);
    ASSERT_FALSE(recorded.empty());
    CheckClicks(recorded, runMs);
    EXPECT_EQ(output.beeps, 0);
}

// Over a minute the clicks keep the exact period of 70 rpm, 428.571 ms: the
// mean interval from the first click to the last is within 0.05 ms of it (a
// period rounded to whole milliseconds would be 0.571 ms short).
TEST_F(MetronomeAtTheOutput, TheMeanIntervalIsTheExactPeriodOverAMinute)
{
    SoundServer server;
    if (!server.Started())
        GTEST_SKIP() << "No private sound server could be started: " << server.Problem().toStdString();
    qint64 runMs = 0;
    const std::vector<int16_t> recorded = RecordRun(server, 60000, runMs);
    const std::vector<int64_t> onsets = ClickOnsets(recorded, ClickGenerator::Peak / 4, SoundServer::Rate / 10);
    ASSERT_GE(onsets.size(), 100u) << recorded.size() << " samples recorded";
    const double meanMs = static_cast<double>(onsets.back() - onsets.front()) * 1000.0 / SoundServer::Rate
                          / static_cast<double>(onsets.size() - 1);
    EXPECT_NEAR(meanMs, beatMs, 0.05) << onsets.size() << " clicks";
    EXPECT_EQ(output.beeps, 0);
}

// A server that hangs in the middle of a run (it takes no more samples)
// counts as gone: the beep stands in and the window says so.
TEST_F(MetronomeAtTheOutput, ServerHungMidRunBeeps)
{
    SoundServer server;
    if (!server.Started())
        GTEST_SKIP() << "No private sound server could be started: " << server.Problem().toStdString();
    onTestWindow = [&](TAstrandTestForm &w) {
        EXPECT_EQ(w.MetronomeStateLabel->text().toStdString(), soundText);
        Start(w);
        runFor(1000);
        EXPECT_EQ(w.MetronomeStateLabel->text().toStdString(), soundText);
        EXPECT_EQ(output.beeps, 0);
        server.Pause();
        runFor(8000, [&] { return w.MetronomeStateLabel->text().toStdString() == beepText; });
        EXPECT_EQ(w.MetronomeStateLabel->text().toStdString(), beepText);
        EXPECT_TRUE(w.Protocol().Running());
        const int beeps = output.beeps;
        runFor(1000);
        EXPECT_GE(output.beeps, beeps + 2);
        AbortRun(w);
        server.Resume();
    };
    form->TestCommand(TestKind::Astrand);
}

// The server goes away in the middle of a run: the program goes on with the
// beep and says so; the next test finds a server started since and clicks.
TEST_F(MetronomeAtTheOutput, ServerGoneMidRunBeepsAndTheNextTestFindsANewServer)
{
    // Between the two servers no other server of the machine may answer.
    QTemporaryDir nowhere;
    const QByteArray before = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + nowhere.filePath(QStringLiteral("native")).toLocal8Bit());
    struct Restore {
        QByteArray value;
        ~Restore() { value.isEmpty() ? qunsetenv("PULSE_SERVER") : qputenv("PULSE_SERVER", value); }
    } restore{before};

    auto first = std::make_unique<SoundServer>();
    if (!first->Started())
        GTEST_SKIP() << "No private sound server could be started: " << first->Problem().toStdString();
    onTestWindow = [&](TAstrandTestForm &w) {
        EXPECT_EQ(w.MetronomeStateLabel->text().toStdString(), soundText);
        Start(w);
        runFor(1000);
        first->Kill();
        runFor(5000, [&] { return w.MetronomeStateLabel->text().toStdString() == beepText; });
        EXPECT_EQ(w.MetronomeStateLabel->text().toStdString(), beepText);
        EXPECT_TRUE(w.Protocol().Running());
        ASSERT_TRUE(w.Pacer()->Running());
        const int beeps = output.beeps;
        runFor(1500);
        EXPECT_GE(output.beeps, beeps + 2) << "the beep stands in on every beat";
        AbortRun(w);
    };
    form->TestCommand(TestKind::Astrand);
    first.reset();

    // No server now: the next window says so from its opening.
    onTestWindow = [&](TAstrandTestForm &w) {
        EXPECT_EQ(w.MetronomeStateLabel->text().toStdString(), beepText);
        w.AbortBitBtn->click();
    };
    form->TestCommand(TestKind::Astrand);

    SoundServer second;
    ASSERT_TRUE(second.Started()) << second.Problem().toStdString();
    qint64 runMs = 0;
    const std::vector<int16_t> recorded = RecordRun(second, 2500, runMs);
    ASSERT_FALSE(recorded.empty());
    CheckClicks(recorded, runMs);
}

} // namespace
