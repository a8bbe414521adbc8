// An instant with microsecond precision, read in the local time zone.
// QDateTime keeps only milliseconds; timestamps written by other devices carry microseconds and
// must survive a read and a write unchanged, so records hold this value instead.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtGlobal>

#include <compare>
#include <cstdint>

class DateTime
{
public:
    static constexpr qint64 kMicrosPerMilli = 1000;
    static constexpr qint64 kMicrosPerSecond = 1000 * kMicrosPerMilli;
    static constexpr qint64 kMicrosPerMinute = 60 * kMicrosPerSecond;
    static constexpr qint64 kMicrosPerDay = 86400 * kMicrosPerSecond;

    constexpr DateTime() = default;

    static constexpr DateTime fromMicrosSinceEpoch(qint64 micros) { return DateTime(micros); }
    // A QDateTime of any time spec; invalid gives the epoch.
    static DateTime fromQDateTime(const QDateTime &dt);
    // Local wall-clock fields; seconds may carry a microsecond part. Times that fall into a
    // daylight-saving gap move forward as QDateTime moves them.
    static DateTime fromLocal(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int micro = 0);
    static DateTime fromLocal(QDate date, QTime time = QTime(0, 0));

    constexpr qint64 microsSinceEpoch() const { return _micros; }
    // Microseconds within the second, 0 to 999999.
    int microsOfSecond() const;

    QDateTime toLocalQDateTime() const;
    QDateTime toUtcQDateTime() const;
    QDate localDate() const;
    QTime localTime() const;

    // Local midnight of this instant's local calendar day.
    DateTime startOfLocalDay() const;
    // Same local calendar day (year, month and day agree).
    bool isSameLocalDay(const DateTime &other) const;
    // Seconds and below dropped.
    DateTime truncatedToMinute() const;

    constexpr DateTime addMicros(qint64 micros) const { return DateTime(_micros + micros); }
    constexpr DateTime addMillis(qint64 millis) const { return DateTime(_micros + millis * kMicrosPerMilli); }
    constexpr DateTime addSecs(qint64 secs) const { return DateTime(_micros + secs * kMicrosPerSecond); }
    // Fixed 86,400-second days, not calendar arithmetic.
    constexpr DateTime addFixedDays(qint64 days) const { return DateTime(_micros + days * kMicrosPerDay); }
    constexpr qint64 microsTo(const DateTime &later) const { return later._micros - _micros; }

    constexpr auto operator<=>(const DateTime &) const = default;

private:
    constexpr explicit DateTime(qint64 micros) : _micros(micros) { }
    qint64 _micros = 0;
};

QDebug operator<<(QDebug debug, const DateTime &dt);
