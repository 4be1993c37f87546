#include "KadDateTime.h"

#include <QElapsedTimer>
#include <cmath>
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

TDateTime Now() { return fromQDateTime(clock().now()); }

QString shortDate(TDateTime t) { return toQDate(t).toString(QStringLiteral("d.M.yyyy")); }
QString shortTime(TDateTime t) { return toQDateTime(t).time().toString(QStringLiteral("HH:mm:ss")); }
QString listDateTime(TDateTime t) { return toQDateTime(t).toString(QStringLiteral("dd.MM.yyyy  HH:mm:ss")); }
QString shortDateTime(TDateTime t) { return toQDateTime(t).toString(QStringLiteral("d.M.yyyy  H:mm:ss")); }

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
