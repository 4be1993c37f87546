// A recorded trace: read from its file, played against the clock seam as a
// strap would send it, and kept by the recorder for entries and the curve.

#include "FakeHeartRateSource.h"
#include "FixedClock.h"
#include "HeartRateRecorder.h"
#include "HeartRateTrace.h"
#include "ParamNames.h"
#include "ReplayHeartRateSource.h"
#include "TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct BadTraceCase {
    const char *what;
    const char *text;
    const char *message; // the whole message for the file "trace.txt"
};

class BadTrace : public ::testing::TestWithParam<BadTraceCase> {};

// The file is loaded by its full path inside the temporary directory, yet the expected message
// names only "trace.txt".
TEST_P(BadTrace, IsRefusedNamingTheLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.txt"));
    ASSERT_TRUE(writeFile(path, GetParam().text));
    QString error;
    EXPECT_FALSE(HeartRateTrace::Load(path, error).has_value());
    EXPECT_EQ(error.toStdString(), GetParam().message);
}

// Seconds may carry a fraction while the heart rate may not, so "80.5" is refused even though the
// space separator is accepted. Binary bytes read as a single field. A file with only comments and
// blank lines fails for holding no values, not on any one line.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadTrace,
    ::testing::Values(
        BadTraceCase{"one_field", "0, 80\n1\n",
                     "The heart-rate trace \"trace.txt\" cannot be used. Line 2: a value needs the seconds and the "
                     "heart rate."},
        BadTraceCase{"seconds_not_a_number", "# bike test\nabc, 80\n",
                     "The heart-rate trace \"trace.txt\" cannot be used. Line 2: \"abc\" is not a number of seconds."},
        BadTraceCase{"negative_seconds", "-1, 80\n",
                     "The heart-rate trace \"trace.txt\" cannot be used. Line 1: \"-1\" is not a number of seconds."},
        BadTraceCase{"seconds_go_back", "5, 80\n4, 81\n",
                     "The heart-rate trace \"trace.txt\" cannot be used. Line 2: the seconds go back in time."},
        BadTraceCase{"heart_rate_too_high", "0, 301\n",
                     "The heart-rate trace \"trace.txt\" cannot be used. Line 1: \"301\" is not a heart rate from 0 to "
                     "300 bpm."},
        BadTraceCase{"heart_rate_fraction", "0 80.5\n",
                     "The heart-rate trace \"trace.txt\" cannot be used. Line 1: \"80.5\" is not a heart rate from 0 "
                     "to 300 bpm."},
        BadTraceCase{"rr_zero", "0, 80, 750, 0\n",
                     "The heart-rate trace \"trace.txt\" cannot be used. Line 1: \"0\" is not an RR interval from 1 "
                     "to 5000 ms."},
        BadTraceCase{"binary", "\x01\x02\xff\xfe",
                     "The heart-rate trace \"trace.txt\" cannot be used. Line 1: a value needs the seconds and the "
                     "heart rate."},
        BadTraceCase{"no_values", "# nothing\n\n",
                     "The heart-rate trace \"trace.txt\" cannot be used. The trace holds no values."}),
    NameByWhat());

// Traces beyond any test (longer than four hours, more values than a strap
// sends in that time, a file beyond the size limit) are refused with one
// message naming the file.
TEST(TraceFile, BeyondAnyTestIsRefusedNamingTheFile)
{
    // `text` is built when the case runs, because two cases produce large files. `says` is only a
    // fragment that the message must contain, not the whole message.
    struct Case {
        const char *what;
        std::function<QByteArray()> text;
        const char *says;
    };
    const Case cases[] = {
        {"beyond_four_hours", [] { return QByteArray("0, 80\n14400, 90\n14401, 91\n"); },
         "Line 3: 14401 seconds is beyond the four hours of any test."},
        {"too_many_values",
         [] {
             QByteArray text;
             for (int i = 0; i <= HeartRateTrace::MaxPoints; ++i)
                 text += QByteArray::number(i / 4) + ", 80\n";
             return text;
         },
         "the trace holds more values than four hours of a strap."},
        {"too_many_lines", [] { return QByteArray("0, 80\n").repeated(2 * HeartRateTrace::MaxPoints + 1); },
         "It holds more values than four hours of a strap."},
        {"too_large", [] { return QByteArray(HeartRateTrace::MaxBytes + 1, '#'); }, "cannot be read"},
    };
    // Each case gets its own file named after `what`, so the check on the message's start also
    // proves that the right file is named.
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("%1.txt").arg(QLatin1String(c.what)));
        ASSERT_TRUE(writeFile(path, c.text().toStdString()));
        QString error;
        EXPECT_FALSE(HeartRateTrace::Load(path, error).has_value());
        EXPECT_TRUE(error.startsWith(QStringLiteral("The heart-rate trace \"%1.txt\"").arg(QLatin1String(c.what))))
            << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.says))) << error.toStdString();
    }
}

// Five lines give three points: the comment and the blank line are dropped. The points show that
// CRLF endings, blanks and semicolons are all accepted as separators, that values after the rate
// become RR intervals, and that a rate of 0 is kept.
TEST(TraceFile, ReadsCommasBlanksCommentsAndRr)
{
    QString error;
    const auto points = HeartRateTrace::Parse("# s, bpm, RR\r\n0, 80\n\n1.5 82 731 729\r\n2;0\n", error);
    ASSERT_TRUE(points.has_value()) << error.toStdString();
    ASSERT_EQ(points->size(), 3u);
    EXPECT_DOUBLE_EQ((*points)[1].Seconds, 1.5);
    EXPECT_EQ((*points)[1].Bpm, 82);
    EXPECT_EQ((*points)[1].RrMs, (std::vector<int>{731, 729}));
    EXPECT_EQ((*points)[2].Bpm, 0);
}

// Unlike the parse errors above, these messages name the full path for a missing file or a
// dangling link, and only the last name for a directory.
TEST(TraceFile, AMissingFileOrADirectoryIsAClearMessage)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("none.txt"));
    const QString dangling = dir.filePath(QStringLiteral("link.txt"));
    // The link points to a file that is never created, so it exists as a link but not as a file.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone.txt")), dangling));
    const struct {
        QString path;
        QString error;
    } cases[] = {
        {missing, QStringLiteral("The heart-rate trace \"%1\" does not exist.").arg(missing)},
        {dangling, QStringLiteral("The heart-rate trace \"%1\" does not exist.").arg(dangling)},
        // A folder is there, but is no file to read.
        {dir.path(), QStringLiteral("The heart-rate trace \"%1\" cannot be read").arg(QFileInfo(dir.path()).fileName())},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(HeartRateTrace::Load(c.path, error).has_value());
        EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
    }
    // The missing file is loaded again just to check that its message says nothing of a size
    // limit.
    QString error;
    HeartRateTrace::Load(missing, error);
    EXPECT_FALSE(error.contains(QStringLiteral("at most"))) << "a missing file is not said to be too large";
}

// The clock starts at a fixed time and moves only when a test advances it, so every delivery below
// falls at a known time.
class Replay : public ::testing::Test {
protected:
    FixedClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0))};
};

// Points are at 0, 1, 2.5 and 3 seconds from `Start`. The clock is moved 5000 ms first, so `AtMs`
// reads clock time: the point at 1 s arrives with `AtMs` 6000.
TEST_F(Replay, DeliversEachPointWhenItsTimeHasComeThenLosesTheSignal)
{
    QString error;
    auto trace = HeartRateTrace::Parse("0, 90\n1, 92, 650\n2.5, 0\n3, 95\n", error);
    ASSERT_TRUE(trace.has_value());
    clock.advance(5000); // the replay counts from its start, not from the clock's zero
    ReplayHeartRateSource source(*trace);
    std::vector<HeartRateSample> got;
    std::vector<HeartRateState> states;
    QObject context;
    QObject::connect(&source, &HeartRateSource::Measured, &context, [&](const HeartRateSample &s) { got.push_back(s); });
    QObject::connect(&source, &HeartRateSource::StateChanged, &context, [&](HeartRateState s) { states.push_back(s); });

    // `Start` delivers the point at second 0 at once. It also adds Searching and then Connected to
    // the state list.
    source.Start();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].AtMs, 5000);
    EXPECT_EQ(got[0].Bpm, 90);
    clock.advance(999);
    source.CatchUp();
    EXPECT_EQ(got.size(), 1u);
    clock.advance(1);
    source.CatchUp();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].AtMs, 6000);
    EXPECT_EQ(got[1].RrMs, (std::vector<int>{650}));
    // At 2.5 s the rate is 0. This changes the state to NoSkinContact, and no sample is delivered,
    // so `got` stays at two.
    clock.advance(1500);
    source.CatchUp();
    EXPECT_EQ(source.State(), HeartRateState::NoSkinContact);
    EXPECT_EQ(got.size(), 2u);
    // The point at 3 s brings the state back to Connected and is delivered with `AtMs` 8000.
    clock.advance(500);
    source.CatchUp();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].AtMs, 8000);
    // Silent, but not long enough to count as lost.
    clock.advance(ReplayHeartRateSource::SilenceMs - 1);
    source.CatchUp();
    EXPECT_EQ(source.State(), HeartRateState::Connected);
    // After exactly `SilenceMs` without a point the state becomes Lost, while `LastBpm` still
    // gives the last rate delivered.
    clock.advance(1);
    source.CatchUp();
    EXPECT_EQ(source.LastBpm(), 95);
    EXPECT_EQ(source.State(), HeartRateState::Lost);
    EXPECT_EQ(HeartRateSource::StateText(source.State()).toStdString(), "no signal");
    EXPECT_EQ(states, (std::vector<HeartRateState>{HeartRateState::Searching, HeartRateState::Connected,
                                                   HeartRateState::NoSkinContact, HeartRateState::Connected,
                                                   HeartRateState::Lost}));
    // Nothing more once it has ended.
    clock.advance(10000);
    source.CatchUp();
    EXPECT_EQ(got.size(), 3u);
}

// The recorder's `CatchUp` is passed on to its source, as the count of 1 shows.
TEST_F(Replay, RecorderGivesTheMeanOfAStretchAndTheCurveSecondBySecond)
{
    FakeHeartRateSource source;
    HeartRateRecorder recorder(&source);
    recorder.CatchUp();
    EXPECT_EQ(source.catchUps, 1);
    const qint64 start = clock.steadyMs();
    // Two values in second 0, none in 1, one in 2, two in 3.
    const std::vector<std::pair<int, int>> beats{{0, 100}, {500, 103}, {2000, 110}, {3000, 111}, {3999, 112}};
    for (const auto &[at, bpm] : beats) {
        // Moves the clock by the difference, so each beat lands at exactly `start + at`.
        clock.advance(start + at - clock.steadyMs());
        source.Beat(bpm);
    }
    // Stretches include their start and exclude their end. The beat at 2000 is outside the second
    // stretch, and the beat at 3999 is outside the fourth.
    EXPECT_EQ(recorder.MeanBetween(start, start + 1000), 102); // 101.5 rounds up
    EXPECT_EQ(recorder.MeanBetween(start + 1000, start + 2000), std::nullopt);
    EXPECT_EQ(recorder.MeanBetween(start + 2000, start + 4000), 111);
    EXPECT_EQ(recorder.MeanBetween(start, start + 3999), 106); // 424 / 4
    // The curve gives one rounded mean per second and skips second 1, which has no beats. Second 3
    // has 111 and 112, a mean of 111.5, which becomes 112. The second argument limits the seconds
    // covered, so 3 keeps only seconds 0 to 2. Seconds are counted from the start passed in.
    EXPECT_EQ(recorder.Curve(start, 100), (HeartRateCurve{{0, 102}, {2, 110}, {3, 112}}));
    EXPECT_EQ(recorder.Curve(start, 3), (HeartRateCurve{{0, 102}, {2, 110}}));
    EXPECT_EQ(recorder.Curve(start + 2000, 100), (HeartRateCurve{{0, 110}, {1, 112}}));
}

} // namespace
