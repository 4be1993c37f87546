#include "ParamNames.h"
#include "Ppacer.h"
#include "PreSettings.h"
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

// Every click starts at its beat's sample with its loudest sample, and the
// stream is silent between clicks.
TEST_P(ClickStream, PutsEachClickAtItsBeatsSample)
{
    const int period = PacerPeriodMs(GetParam().rpm);
    const ClickGenerator g(GetParam().rate, period);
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
        expected.push_back(std::llround(k * static_cast<double>(period) * GetParam().rate / 1000.0));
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

TEST(Metronome, PeriodIsHalfAPedalTurn)
{
    EXPECT_EQ(PacerPeriodMs(50), 600);
    EXPECT_EQ(PacerPeriodMs(60), 500);
    EXPECT_EQ(PacerPeriodMs(70), 428);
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
