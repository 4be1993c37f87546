#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// TDateTime: days since 30 December 1899 as a double, the fraction being the
// time of day, in local time. This is how dates live in memory and in the
// database file.
using TDateTime = double;

namespace KadDateTime {

TDateTime fromQDateTime(const QDateTime &dt);
TDateTime fromQDate(const QDate &d);
QDateTime toQDateTime(TDateTime t);
QDate toQDate(TDateTime t);

// The current local date-time. Goes through the clock seam so that tests can
// fix it.
TDateTime Now();

// Process-wide short formats: date "d.M.yyyy", time "HH:mm:ss".
QString shortDate(TDateTime t);
QString shortTime(TDateTime t);
// Lists show date-times as "dd.mm.yyyy  hh:nn:ss" (two blanks).
QString listDateTime(TDateTime t);
// Statistics show date-times as "d.m.yyyy  h:nn:ss" (two blanks, no leading
// zeros in day, month and hour).
QString shortDateTime(TDateTime t);

// ISO 8601 with seconds, "yyyy-MM-ddTHH:mm:ss": the stored wall-clock time
// as it is, without a time zone (and without asking the system for one).
QString isoDateTime(TDateTime t);

// Age in whole years at a date: the difference of the calendar years, less
// one when the date's month and day come before the birth month and day.
int ageInYears(TDateTime birth, TDateTime at);

// The clock seam: wall time and a steady (monotonic) counter.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Monotonic milliseconds; stands in for the high-resolution counter.
    virtual qint64 steadyMs() const = 0;
};

// Installs a clock (not owned); nullptr restores the system clock.
void setClock(const Clock *clock);
const Clock &clock();

} // namespace KadDateTime
