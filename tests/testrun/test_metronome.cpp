#include "ParamNames.h"
#include "Ppacer.h"
#include "PreSettings.h"
#include "RecordingSound.h"
#include "TestMetronome.h"
#include "TestSound.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

struct ClickCase {
    const char *what;
    int rate;
    int rpm;
};

class ClickStream : public ::testing::TestWithParam<ClickCase> {};

// round(k x 60000 / (2 x rpm) x rate / 1000) in whole numbers: the sample
// of beat k, with no rounding of the period on the way.
qint64 exactBeatSample(qint64 k, int rpm, int rate)
{
    const qint64 num = k * 60 * rate;
    const qint64 den = 2 * rpm;
    return (2 * num + den) / (2 * den);
}

// Every click starts at its beat's sample with its loudest sample, and the
// stream is silent between clicks.
TEST_P(ClickStream, PutsEachClickAtItsBeatsSample)
{
    const ClickGenerator g(GetParam().rate, PacerPeriodMs(GetParam().rpm));
    const int beats = 5;
    const qint64 first = g.BeatSample(1) - 100; // a stream that starts between beats
    const qint64 count = g.BeatSample(beats) + g.ClickLength() - first;
    std::vector<int16_t> s(static_cast<size_t>(count));
    g.Fill(s.data(), first, count);

    std::vector<qint64> onsets;
    for (qint64 i = 0; i < count; ++i)
        if (s[static_cast<size_t>(i)] != 0 && (i == 0 || s[static_cast<size_t>(i - 1)] == 0)
            && std::abs(s[static_cast<size_t>(i)]) == ClickGenerator::Peak)
            onsets.push_back(first + i);
    std::vector<qint64> expected;
    for (int k = 1; k <= beats; ++k)
        expected.push_back(exactBeatSample(k, GetParam().rpm, GetParam().rate));
    EXPECT_EQ(onsets, expected);

    // Silence between the end of one click and the next beat.
    const qint64 gapStart = g.BeatSample(2) + g.ClickLength() - first;
    const qint64 gapEnd = g.BeatSample(3) - first;
    for (qint64 i = gapStart; i < gapEnd; ++i)
        ASSERT_EQ(s[static_cast<size_t>(i)], 0) << "sample " << first + i;
}

INSTANTIATE_TEST_SUITE_P(Metronome, ClickStream,
                         ::testing::Values(ClickCase{"r48000_50rpm", 48000, 50}, ClickCase{"r48000_70rpm", 48000, 70},
                                           ClickCase{"r44100_60rpm", 44100, 60}),
                         NameByWhat());

// Sample 0 is the test's Start; the first click comes with the first beat,
// one period later, as the first blink does.
TEST(Metronome, StreamIsSilentUntilTheFirstBeat)
{
    const ClickGenerator g(48000, PacerPeriodMs(70));
    const qint64 first = g.BeatSample(1);
    std::vector<int16_t> s(static_cast<size_t>(first + 1), int16_t(1));
    g.Fill(s.data(), 0, first + 1);
    for (qint64 i = 0; i < first; ++i)
        ASSERT_EQ(s[static_cast<size_t>(i)], 0) << "sample " << i;
    EXPECT_EQ(s[static_cast<size_t>(first)], ClickGenerator::Peak);
}

// What the metronome of a run plays and says: opened with the window,
// started with the test, a stream that failed before "Start" replaced by the
// output as it is then.
struct MetronomeCase {
    const char *what;
    bool on;
    bool outputAtOpen;
    bool failsBeforeStart;
    bool outputAtStart;
    TestMetronome::State afterStart;
    int opens;
    int beepsPerBeat;
};

class MetronomeSound : public ::testing::TestWithParam<MetronomeCase> {};

TEST_P(MetronomeSound, FollowsTheOutput)
{
    const MetronomeCase c = GetParam();
    RecordingSound out;
    out.available = c.outputAtOpen;
    TestMetronome m(c.on, 428);
    int changes = 0;
    m.Changed = [&] { ++changes; };
    if (c.on) {
        EXPECT_EQ(m.Current(), c.outputAtOpen ? TestMetronome::State::Sound : TestMetronome::State::Beep);
    }
    if (c.failsBeforeStart)
        out.current->failed = true;
    out.available = c.outputAtStart;
    const TestMetronome::State before = m.Current();
    m.Start();
    EXPECT_EQ(m.Current(), c.afterStart);
    EXPECT_EQ(changes, before != c.afterStart ? 1 : 0);
    EXPECT_EQ(out.opened, c.opens);
    if (c.afterStart == TestMetronome::State::Sound) {
        ASSERT_NE(out.current, nullptr);
        EXPECT_EQ(out.current->starts, 1);
        EXPECT_EQ(out.current->periodMs, 428);
    }
    m.Beat();
    m.Beat();
    EXPECT_EQ(out.beeps, 2 * c.beepsPerBeat);
    m.Stop();
    EXPECT_EQ(out.current, nullptr);
    // Every stream made is closed, the failed one included.
    EXPECT_EQ(out.closed, out.made);
    // After the run the window keeps saying what the run had.
    EXPECT_EQ(m.Current(), c.afterStart);
    m.Beat();
    EXPECT_EQ(out.beeps, 2 * c.beepsPerBeat);
}

using S = TestMetronome::State;
INSTANTIATE_TEST_SUITE_P(
    Metronome, MetronomeSound,
    ::testing::Values(MetronomeCase{"off", false, true, false, true, S::Off, 0, 0},
                      MetronomeCase{"output", true, true, false, true, S::Sound, 1, 0},
                      MetronomeCase{"no_output", true, false, false, false, S::Beep, 2, 1},
                      MetronomeCase{"output_found_at_start", true, false, false, true, S::Sound, 2, 0},
                      MetronomeCase{"failed_then_new_output", true, true, true, true, S::Sound, 2, 0},
                      MetronomeCase{"failed_and_no_output", true, true, true, false, S::Beep, 2, 1}),
    NameByWhat());

TEST(Metronome, StateTexts)
{
    EXPECT_EQ(TestMetronome::StateText(S::Sound).toStdString(), "Metronome: sound");
    EXPECT_EQ(TestMetronome::StateText(S::Beep).toStdString(), "Metronome: beep (no audio output)");
    EXPECT_EQ(TestMetronome::StateText(S::Off).toStdString(), "Metronome: off");
}

TEST(Metronome, PeriodIsHalfAPedalTurn)
{
    EXPECT_EQ(PacerPeriodMs(50), 600.0);
    EXPECT_EQ(PacerPeriodMs(60), 500.0);
    EXPECT_DOUBLE_EQ(PacerPeriodMs(70), 60000.0 / 140);
}

// Over a whole test the beats stay on the exact period: at 70 rpm the last
// beat of a 12-minute WHO test (1680 beats) is at 720 s to the sample, where a
// whole-millisecond period would have it 0.96 s early.
TEST(Metronome, BeatsKeepTheExactPeriodOverAWholeTest)
{
    for (const int rpm : {50, 60, 70}) {
        for (const int rate : {44100, 48000}) {
            const ClickGenerator g(rate, PacerPeriodMs(rpm));
            for (const qint64 k : {1, 7, 140, 1000, 1680, 2 * 12 * rpm})
                EXPECT_EQ(g.BeatSample(k), exactBeatSample(k, rpm, rate))
                    << rpm << " rpm, " << rate << " Hz, beat " << k;
        }
    }
    EXPECT_EQ(ClickGenerator(48000, PacerPeriodMs(70)).BeatSample(1680), 720 * 48000);
    // The pacer's deadlines keep the same period.
    TPPacer pacer(PacerPeriodMs(70));
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::microseconds>(pacer.BeatTime(1680) - pacer.BeatTime(0)).count(),
              720'000'000);
}

TEST(Metronome, PacerDeliversNumberedBeatsToItsThreadUntilTerminated)
{
    TPPacer pacer(20);
    std::vector<qint64> beats;
    QObject::connect(&pacer, &TPPacer::Beat, [&](qint64 k) { beats.push_back(k); });
    EXPECT_FALSE(pacer.Running());
    pacer.Resume();
    ASSERT_TRUE(pacer.Running());
    QElapsedTimer guard;
    guard.start();
    while (beats.size() < 3 && guard.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    pacer.Terminate();
    EXPECT_FALSE(pacer.Running());
    ASSERT_GE(beats.size(), 3u);
    for (size_t i = 1; i < beats.size(); ++i)
        EXPECT_GT(beats[i], beats[i - 1]);
    EXPECT_EQ(beats[0], 1);

    // Nothing arrives after Terminate.
    const size_t n = beats.size();
    QCoreApplication::processEvents();
    EXPECT_EQ(beats.size(), n);
}

} // namespace
