/*
 * Converts between a count of microseconds since the epoch and Qt's millisecond-based dates.
 * Conversions to QDateTime go through floorDiv, and the local day and time are read from that
 * result, so instants before 1970 round down like later ones.
 */
#include "core/date_time.h"

#include <QDebug>
#include <QTimeZone>

namespace {
// C++ division rounds toward zero; this rounds down. For -1 and 1000 the quotient is 0 with
// remainder -1 and the signs differ, so the result is -1.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}
} // namespace

DateTime DateTime::fromQDateTime(const QDateTime &dt)
{
    if (!dt.isValid())
        return DateTime();
    return DateTime(dt.toMSecsSinceEpoch() * kMicrosPerMilli);
}

DateTime DateTime::fromLocal(int year, int month, int day, int hour, int minute, int second, int micro)
{
    const QDateTime local(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
    // The microseconds are added after the conversion because QTime holds only milliseconds.
    return DateTime(local.toMSecsSinceEpoch() * kMicrosPerMilli + micro);
}

DateTime DateTime::fromLocal(QDate date, QTime time)
{
    return fromLocal(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(),
                     time.msec() * int(kMicrosPerMilli));
}

int DateTime::microsOfSecond() const
{
    // Stays in range before the epoch: for -1 it gives -1 + 1000000 = 999999.
    return int(_micros - floorDiv(_micros, kMicrosPerSecond) * kMicrosPerSecond);
}

QDateTime DateTime::toLocalQDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(floorDiv(_micros, kMicrosPerMilli), Qt::LocalTime);
}

QDateTime DateTime::toUtcQDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(floorDiv(_micros, kMicrosPerMilli), Qt::UTC);
}

QDate DateTime::localDate() const
{
    return toLocalQDateTime().date();
}

QTime DateTime::localTime() const
{
    return toLocalQDateTime().time();
}

DateTime DateTime::startOfLocalDay() const
{
    // startOfDay gives the first moment that exists when a clock change skips midnight.
    return DateTime::fromQDateTime(localDate().startOfDay(Qt::LocalTime));
}

bool DateTime::isSameLocalDay(const DateTime &other) const
{
    return localDate() == other.localDate();
}

DateTime DateTime::truncatedToMinute() const
{
    // Zone offsets are whole minutes in every zone in use, so the UTC minute boundary is the
    // local one too.
    return DateTime(floorDiv(_micros, kMicrosPerMinute) * kMicrosPerMinute);
}

QDebug operator<<(QDebug debug, const DateTime &dt)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "DateTime(" << dt.toLocalQDateTime().toString(Qt::ISODateWithMs) << " +"
                    << (dt.microsOfSecond() % 1000) << "us)";
    return debug;
}
