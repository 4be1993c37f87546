#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// A recorded heart-rate trace: one value per line, "seconds, bpm[, RR ms
// ...]", the fields separated by commas or blanks. Seconds count from the
// start of the recording (fractions allowed, never going back); a bpm of 0
// stands for a strap without skin contact. Blank lines and lines starting
// with '#' are skipped.
struct HeartRateTracePoint {
    double Seconds = 0.0;
    int Bpm = 0;
    std::vector<int> RrMs;
};

namespace HeartRateTrace {

// No test runs longer than four hours, and no strap sends more than a few
// values a second: a trace beyond either is refused as a whole.
constexpr int MaxSeconds = 4 * 60 * 60;
constexpr int MaxPoints = 4 * MaxSeconds;
// Room for MaxPoints lines with their RR intervals.
constexpr qint64 MaxBytes = 4 * 1024 * 1024;
constexpr int MaxBpm = 300;
constexpr int MaxRrMs = 5000;

// The points of the text; nothing, with the line at fault in error, when a
// line is not a value.
std::optional<std::vector<HeartRateTracePoint>> Parse(const QByteArray &text, QString &error);

// The trace in a file; nothing, with error saying why, when the file cannot
// be read or a line is not a value.
std::optional<std::vector<HeartRateTracePoint>> Load(const QString &path, QString &error);

} // namespace HeartRateTrace
