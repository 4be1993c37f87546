#include "KadDateTime.h"

#include <QElapsedTimer>
#include <cmath>
#include <mutex>
#include <utility>

namespace KadDateTime {
namespace {

const QDate epoch(1899, 12, 30);

class SystemClock final : public Clock {
public:
    SystemClock() { timer_.start(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 steadyMs() const override { return timer_.elapsed(); }

private:
    QElapsedTimer timer_;
};

const Clock *current = nullptr;

} // namespace

TDateTime fromQDate(const QDate &d)
{
    if (!d.isValid())
        return 0.0;
    return static_cast<double>(epoch.daysTo(d));
}

TDateTime fromQDateTime(const QDateTime &dt)
{
    if (!dt.isValid())
        return 0.0;
    const QTime t = dt.time();
    const double fraction = (t.msecsSinceStartOfDay()) / 86400000.0;
    return fromQDate(dt.date()) + fraction;
}

QDate toQDate(TDateTime t)
{
    if (!std::isfinite(t) || std::fabs(t) > 3.0e6)
        return epoch;
    return epoch.addDays(static_cast<qint64>(std::floor(t)));
}

namespace {

// The day and the time of day of a value (midnight of the epoch for one out
// of range).
std::pair<QDate, QTime> dayAndTime(TDateTime t)
{
    if (!std::isfinite(t) || std::fabs(t) > 3.0e6)
        return {epoch, QTime(0, 0)};
    const double day = std::floor(t);
    double ms = std::round((t - day) * 86400000.0);
    if (ms >= 86400000.0)
        ms = 86399999.0;
    return {epoch.addDays(static_cast<qint64>(day)), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms))};
}

} // namespace

QDateTime toQDateTime(TDateTime t)
{
    const auto [day, time] = dayAndTime(t);
    return QDateTime(day, time);
}

QString isoDateTime(TDateTime t)
{
    const auto [day, time] = dayAndTime(t);
    return day.toString(Qt::ISODate) + QLatin1Char('T') + time.toString(QStringLiteral("HH:mm:ss"));
}

namespace {

// The local wall time of the system clock. Asking the system for the local
// time means checking the time-zone file each time, which a copy of
// thousands of records would do for every record; so the offset from UTC is
// asked at most once a second and the time is taken as UTC plus that
// offset. When the offset changes (daylight saving) the time follows within
// a second.
TDateTime systemNow()
{
    static std::mutex lock;
    static qint64 askedAtMs = 0;
    static qint64 offsetMs = 0;
    static bool asked = false;
    const qint64 utcMs = QDateTime::currentMSecsSinceEpoch();
    qint64 localMs = 0;
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (!asked || utcMs < askedAtMs || utcMs - askedAtMs >= 1000) {
            offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(utcMs).offsetFromUtc()) * 1000;
            askedAtMs = utcMs;
            asked = true;
        }
        localMs = utcMs + offsetMs;
    }
    constexpr qint64 msPerDay = 86400000;
    qint64 day = localMs / msPerDay;
    if (localMs % msPerDay < 0)
        --day;
    const qint64 msOfDay = localMs - day * msPerDay;
    // As fromQDateTime computes it: the day number, then the fraction.
    static const qint64 unixEpochDay = epoch.daysTo(QDate(1970, 1, 1));
    return static_cast<double>(unixEpochDay + day) + static_cast<double>(msOfDay) / 86400000.0;
}

} // namespace

TDateTime Now() { return current ? fromQDateTime(current->now()) : systemNow(); }

// The formats show the stored wall-clock time as it is: no time zone is
// asked, and a time that the local clock skips (daylight saving) still shows
// as stored.
QString shortDate(TDateTime t) { return toQDate(t).toString(QStringLiteral("d.M.yyyy")); }
QString shortTime(TDateTime t) { return dayAndTime(t).second.toString(QStringLiteral("HH:mm:ss")); }
namespace {

// The day and the time of day, two blanks between them.
QString dayAndTimeText(TDateTime t, const QString &dayFormat, const QString &timeFormat)
{
    const auto [day, time] = dayAndTime(t);
    return day.toString(dayFormat) + QStringLiteral("  ") + time.toString(timeFormat);
}

} // namespace

QString listDateTime(TDateTime t)
{
    return dayAndTimeText(t, QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"));
}
QString shortDateTime(TDateTime t) { return dayAndTimeText(t, QStringLiteral("d.M.yyyy"), QStringLiteral("H:mm:ss")); }

int ageInYears(TDateTime birth, TDateTime at)
{
    const QDate b = toQDate(birth);
    const QDate d = toQDate(at);
    int age = d.year() - b.year();
    if (d.month() < b.month() || (d.month() == b.month() && d.day() < b.day()))
        --age;
    return age;
}

void setClock(const Clock *c) { current = c; }

const Clock &clock()
{
    static const SystemClock system;
    return current ? *current : system;
}

} // namespace KadDateTime
