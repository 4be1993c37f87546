/*
 * Reads a heart-rate trace from a text file in which each line that is neither blank nor a comment
 * gives seconds, beats per minute and optional RR intervals. Load checks that the file exists and
 * reads at most MaxBytes of it. Parse then validates line by line, stops at the first error and
 * puts the reason, with its line number, into error.
 */
#include "HeartRateTrace.h"

#include "KadRegularFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QList>

#include <cmath>

namespace {

QString lineError(int line, const QString &what) { return QStringLiteral("Line %1: %2").arg(line).arg(what); }

// The fields of a line, separated by runs of commas, semicolons and blanks
// (a hand-made split: a regular expression per line made long traces slow).
QStringList fieldsOf(const QString &line)
{
    QStringList fields;
    qsizetype start = -1;
    // The loop runs one step past the end so that the last field is closed; for example "12.5, 80;
    // 812" gives 12.5, 80 and 812.
    for (qsizetype i = 0; i <= line.size(); ++i) {
        const bool separator =
            i == line.size() || line[i] == QLatin1Char(',') || line[i] == QLatin1Char(';') || line[i].isSpace();
        if (separator && start >= 0) {
            fields << line.mid(start, i - start);
            start = -1;
        } else if (!separator && start < 0) {
            start = i;
        }
    }
    return fields;
}

} // namespace

namespace HeartRateTrace {

std::optional<std::vector<HeartRateTracePoint>> Parse(const QByteArray &text, QString &error)
{
    std::vector<HeartRateTracePoint> points;
    // Refused before a line is read when even the line count is beyond any
    // test (blank and comment lines may make up the half).
    if (text.count('\n') > 2 * qsizetype(MaxPoints)) {
        error = QCoreApplication::translate("HeartRateTrace", "It holds more values than four hours of a strap.");
        return std::nullopt;
    }
    // The split runs only after the newline count has passed, which bounds how many lines it
    // copies.
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Numbers count every line, blank and comment ones too, so they match what an editor
        // shows.
        const int lineNo = static_cast<int>(i + 1);
        // trimmed also drops the carriage return of lines ending in CR LF.
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = fieldsOf(line);
        if (fields.size() < 2) {
            error = lineError(lineNo, QStringLiteral("a value needs the seconds and the heart rate."));
            return std::nullopt;
        }
        HeartRateTracePoint p;
        bool ok = false;
        p.Seconds = fields[0].toDouble(&ok);
        if (!ok || !std::isfinite(p.Seconds) || p.Seconds < 0.0) {
            error = lineError(lineNo, QStringLiteral("\"%1\" is not a number of seconds.").arg(fields[0]));
            return std::nullopt;
        }
        if (p.Seconds > MaxSeconds) {
            error = lineError(lineNo, QCoreApplication::translate(
                                          "HeartRateTrace", "%1 seconds is beyond the four hours of any test.")
                                          .arg(fields[0]));
            return std::nullopt;
        }
        // The count is checked before adding, so at most MaxPoints points are kept.
        if (points.size() >= std::size_t(MaxPoints)) {
            error = lineError(lineNo, QCoreApplication::translate(
                                          "HeartRateTrace", "the trace holds more values than four hours of a strap."));
            return std::nullopt;
        }
        // Equal seconds are allowed; only a step back is refused.
        if (!points.empty() && p.Seconds < points.back().Seconds) {
            error = lineError(lineNo, QStringLiteral("the seconds go back in time."));
            return std::nullopt;
        }
        p.Bpm = fields[1].toInt(&ok, 10);
        if (!ok || p.Bpm < 0 || p.Bpm > MaxBpm) {
            error = lineError(lineNo, QStringLiteral("\"%1\" is not a heart rate from 0 to %2 bpm.")
                                          .arg(fields[1])
                                          .arg(MaxBpm));
            return std::nullopt;
        }
        // Every field after the second is an RR interval; a line with none is accepted.
        for (qsizetype f = 2; f < fields.size(); ++f) {
            const int rr = fields[f].toInt(&ok, 10);
            if (!ok || rr <= 0 || rr > MaxRrMs) {
                error = lineError(lineNo, QStringLiteral("\"%1\" is not an RR interval from 1 to %2 ms.")
                                              .arg(fields[f])
                                              .arg(MaxRrMs));
                return std::nullopt;
            }
            p.RrMs.push_back(rr);
        }
        points.push_back(std::move(p));
    }
    // A file holding only blank and comment lines is refused as well.
    if (points.empty()) {
        error = QStringLiteral("The trace holds no values.");
        return std::nullopt;
    }
    return points;
}

std::optional<std::vector<HeartRateTracePoint>> Load(const QString &path, QString &error)
{
    QByteArray bytes;
    // A name that finds nothing is said as such: the limits below are no help
    // when the name is mistyped.
    if (!QFileInfo(path).exists()) {
        error = QStringLiteral("The heart-rate trace \"%1\" does not exist.").arg(path);
        return std::nullopt;
    }
    // The message gives MaxBytes in whole megabytes, by integer division.
    if (!KadRegularFile::readAll(path, MaxBytes, bytes)) {
        error = QStringLiteral("The heart-rate trace \"%1\" cannot be read (it must be a file of at most %2 MB).")
                    .arg(QFileInfo(path).fileName())
                    .arg(MaxBytes / (1024 * 1024));
        return std::nullopt;
    }
    QString why;
    auto points = Parse(bytes, why);
    // Parse's reason follows the file name; error is set only on failure, and the points, or
    // nothing, are returned as Parse gave them.
    if (!points)
        error = QStringLiteral("The heart-rate trace \"%1\" cannot be used. %2").arg(QFileInfo(path).fileName(), why);
    return points;
}

} // namespace HeartRateTrace
