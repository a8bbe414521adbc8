/*
 * Converts instants to and from the date texts of stored records. The calendar arithmetic works on
 * whole days since 1970-01-01 in plain integers; DateTime and QDate come in where local time is
 * needed. The readers are templates over Units, so UTF-16 text and raw JSON bytes go through the
 * same grammar without a conversion first. Each reader moves one position through the text and
 * ends in ifWritable or, for the calendar fallback, in the start of the local day.
 */
#include "models/date_text.h"

#include <QDate>

namespace {

// Rounds down where C++ division rounds towards zero. An instant one microsecond before 1970 must
// fall on day -1, not day 0, so that the time of day left over stays positive.
constexpr qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (astronomical years; month 1 to 12).
constexpr qint64 daysFromCivil(qint64 y, int m, int d)
{
    // Years are counted from March here, which puts the leap day at the end: January and February
    // belong to the year before.
    y -= m <= 2;
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    // March is month 0 and January month 10, so 1 January is day (153 * 10 + 2) / 5 = 306 of its
    // March-based year.
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the era is 4, yoe 369 and doe 135080; 4 * 146097 + 135080 is 719468, so the
    // result is 0.
    return era * 146097 + doe - 719468;
}

struct Civil
{
    qint64 year;
    int month;
    int day;
};

// The inverse of daysFromCivil, with the same March-based years in 400-year eras of 146097 days.
// Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, which comes back as 1 January 1970.
constexpr Civil civilFromDays(qint64 z)
{
    z += 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    // The corrections take out the leap days passed so far in the era, so that dividing by 365
    // does not run into the next year near a year's end.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted with the year before, so they get that year back.
    return {yoe + era * 400 + (m <= 2), m, d};
}

constexpr qint64 kUnixEpochJulianDay = 2440588;

// Appends the decimal digits, padded with zeros: 7 at width 4 gives "0007". The width is a
// minimum, so longer numbers are not cut, and a minus sign comes on top of it.
void appendPadded(QString &out, qint64 value, int width)
{
    if (value < 0) {
        out += QLatin1Char('-');
        value = -value;
    }
    char buffer[24];
    int n = 0;
    // The body runs at least once, so that zero still yields a digit.
    do {
        buffer[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; i < width; ++i)
        out += QLatin1Char('0');
    while (n > 0)
        out += QLatin1Char(buffer[--n]);
}

int daysInMonth(qint64 year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    // The month must already be known to be 1 to 12, as it indexes the table unchecked.
    return days[month - 1];
}

// ASCII text as code units: UTF-16 (QStringView) or UTF-8 bytes straight from JSON. Every
// character the formats use is ASCII, so other units simply fail to match.
template<typename Unit> struct Units
{
    const Unit *data;
    qsizetype size;
    char16_t operator[](qsizetype i) const
    {
        // Going through the unsigned type keeps a byte such as 0xC3 at 0x00C3 instead of letting a
        // signed char extend it to 0xFFC3.
        return char16_t(static_cast<std::make_unsigned_t<Unit>>(data[i]));
    }
};

Units<char16_t> unitsOf(QStringView text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), text.size()};
}

Units<char> unitsOf(QByteArrayView text)
{
    return {text.data(), text.size()};
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Reads exactly count ASCII digits at pos.
template<typename Text> bool readDigits(const Text &text, qsizetype &pos, int count, int &value)
{
    if (pos + count > text.size)
        return false;
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[pos + i];
        if (!isDigit(c))
            return false;
        v = v * 10 + (c - u'0');
    }
    // Position and value change only after all the digits matched, so a failed read leaves both as
    // they were.
    pos += count;
    value = v;
    return true;
}

template<typename Text> bool at(const Text &text, qsizetype pos, char16_t c)
{
    return pos < text.size && text[pos] == c;
}

template<typename Text> bool skip(const Text &text, qsizetype &pos, char16_t c)
{
    if (!at(text, pos, c))
        return false;
    ++pos;
    return true;
}

// Dates are written with four-digit years (UTC instants, and local calendar days), so only
// instants from 0001-01-02 to 9999-12-30 in UTC read back as themselves in every time zone;
// the readers give none for any other.
std::optional<DateTime> ifWritable(std::optional<DateTime> instant)
{
    constexpr qint64 first = daysFromCivil(1, 1, 2) * DateTime::kMicrosPerDay;
    constexpr qint64 end = daysFromCivil(9999, 12, 31) * DateTime::kMicrosPerDay;
    if (instant && (instant->microsSinceEpoch() < first || instant->microsSinceEpoch() >= end))
        return std::nullopt;
    return instant;
}

// QDate counts Julian days, hence the shift from days since 1970.
DateTime localMidnight(qint64 daysSinceEpoch)
{
    return DateTime::fromLocal(QDate::fromJulianDay(daysSinceEpoch + kUnixEpochJulianDay));
}

template<typename Text> std::optional<DateTime> parseDateTimeUnits(const Text &text)
{
    qsizetype pos = 0;
    int year = 0, month = 0, day = 0;
    if (!readDigits(text, pos, 4, year))
        return std::nullopt;
    // Each separator is optional by itself, so "20250309" reads like "2025-03-09".
    skip(text, pos, u'-');
    if (!readDigits(text, pos, 2, month))
        return std::nullopt;
    skip(text, pos, u'-');
    if (!readDigits(text, pos, 2, day))
        return std::nullopt;

    int hour = 0, minute = 0, second = 0, micro = 0;
    bool hasZone = false;
    qint64 offsetSeconds = 0;
    if (pos < text.size) {
        if (!skip(text, pos, u'T') && !skip(text, pos, u't') && !skip(text, pos, u' '))
            return std::nullopt;
        if (!readDigits(text, pos, 2, hour))
            return std::nullopt;
        // The position before the separator is kept, so that a colon without two digits after it
        // is handed back and then refused by the end-of-text check. The same is done for seconds
        // and offset minutes.
        const qsizetype beforeMinute = pos;
        skip(text, pos, u':');
        if (readDigits(text, pos, 2, minute)) {
            const qsizetype beforeSecond = pos;
            skip(text, pos, u':');
            if (readDigits(text, pos, 2, second)) {
                if (skip(text, pos, u'.') || skip(text, pos, u',')) {
                    int digits = 0;
                    while (pos < text.size && isDigit(text[pos])) {
                        // Digits after the sixth are passed over, not rounded.
                        if (digits < 6)
                            micro = micro * 10 + (text[pos] - u'0');
                        ++digits;
                        ++pos;
                    }
                    if (digits == 0)
                        return std::nullopt;
                    // Scales a short fraction up to microseconds: ".5" reads 5 and becomes 500000.
                    for (int i = digits; i < 6; ++i)
                        micro *= 10;
                }
            } else {
                pos = beforeSecond;
            }
        } else {
            pos = beforeMinute;
        }
        skip(text, pos, u' ');
        if (skip(text, pos, u'Z') || skip(text, pos, u'z')) {
            hasZone = true;
        } else if (at(text, pos, u'+') || at(text, pos, u'-')) {
            const int sign = text[pos] == u'-' ? -1 : 1;
            ++pos;
            int offsetHours = 0, offsetMinutes = 0;
            if (!readDigits(text, pos, 2, offsetHours))
                return std::nullopt;
            const qsizetype beforeOffsetMinute = pos;
            skip(text, pos, u':');
            if (!readDigits(text, pos, 2, offsetMinutes))
                pos = beforeOffsetMinute;
            if (offsetHours > 23 || offsetMinutes > 59)
                return std::nullopt;
            hasZone = true;
            offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
        }
        // Whatever is left unread makes the whole text invalid.
        if (pos != text.size)
            return std::nullopt;
    }

    // The month is tested before daysInMonth indexes its table with it. A 60th second and hour 24
    // are refused.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59
        || second > 59)
        return std::nullopt;
    if (!hasZone) {
        if (year == 0)
            return std::nullopt; // QDate has no year 0
        return ifWritable(DateTime::fromLocal(year, month, day, hour, minute, second, micro));
    }
    // The offset is subtracted to reach UTC: 17:05 at +02:00 is 15:05Z. With a plain "Z" it is 0.
    const qint64 seconds =
        daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds;
    return ifWritable(DateTime::fromMicrosSinceEpoch(seconds * DateTime::kMicrosPerSecond + micro));
}

template<typename Text> std::optional<DateTime> parseCalendarDateUnits(const Text &text)
{
    if (text.size == 0)
        return std::nullopt;
    qsizetype pos = 0;
    int year = 0, month = 0, day = 0;
    // The length test keeps this path to exactly "yyyy-mm-dd"; a text that fails part way is read
    // again from its start below.
    if (text.size == 10 && readDigits(text, pos, 4, year) && skip(text, pos, u'-')
        && readDigits(text, pos, 2, month) && skip(text, pos, u'-') && readDigits(text, pos, 2, day)) {
        // Out-of-range fields roll over: month 13 is January of the next year, day 0 the last
        // day of the month before.
        const qint64 monthIndex = qint64(year) * 12 + (month - 1);
        // "2025-13-05" has month index 2025 * 12 + 12 = 24312, which is year 2026, month 1; four
        // days are then added to its first. Month 0 gives 24299, December 2024.
        const qint64 days =
            daysFromCivil(floorDiv(monthIndex, 12), int(monthIndex - floorDiv(monthIndex, 12) * 12) + 1, 1)
            + (day - 1);
        return ifWritable(localMidnight(days));
    }
    if (const auto instant = parseDateTimeUnits(text))
        return instant->startOfLocalDay();
    return std::nullopt;
}

} // namespace

namespace DateText {

int writeDateTime(const DateTime &instant, char (&buffer)[kDateTimeBufferSize])
{
    const qint64 micros = instant.microsSinceEpoch();
    // Rounding down keeps microsOfDay between 0 and one day, also for instants before 1970.
    const qint64 days = floorDiv(micros, DateTime::kMicrosPerDay);
    const qint64 microsOfDay = micros - days * DateTime::kMicrosPerDay;
    const Civil date = civilFromDays(days);
    const qint64 secondsOfDay = microsOfDay / DateTime::kMicrosPerSecond;
    const qint64 fraction = microsOfDay % DateTime::kMicrosPerSecond;

    // Even the extreme microsecond counts of a qint64 give a signed six-digit year and 30
    // characters in all, within the buffer's 48.
    int n = 0;
    const auto put = [&](qint64 value, int width) {
        if (value < 0) {
            buffer[n++] = '-';
            value = -value;
        }
        char digits[20];
        int count = 0;
        do {
            digits[count++] = char('0' + value % 10);
            value /= 10;
        } while (value > 0);
        for (int i = count; i < width; ++i)
            buffer[n++] = '0';
        while (count > 0)
            buffer[n++] = digits[--count];
    };
    put(date.year, 4);
    buffer[n++] = '-';
    put(date.month, 2);
    buffer[n++] = '-';
    put(date.day, 2);
    buffer[n++] = 'T';
    put(secondsOfDay / 3600, 2);
    buffer[n++] = ':';
    put(secondsOfDay / 60 % 60, 2);
    buffer[n++] = ':';
    put(secondsOfDay % 60, 2);
    buffer[n++] = '.';
    put(fraction / 1000, 3);
    // The second group is padded as well: 123006 microseconds are written ".123006".
    if (fraction % 1000 != 0)
        put(fraction % 1000, 3);
    buffer[n++] = 'Z';
    return n;
}

QString formatDateTime(const DateTime &instant)
{
    char buffer[kDateTimeBufferSize];
    const int length = writeDateTime(instant, buffer);
    return QString::fromLatin1(buffer, length);
}

QString formatCalendarDate(const DateTime &date)
{
    // The day is taken in local time, so one instant can give different dates in different time
    // zones.
    const QDate local = date.localDate();
    QString out;
    out.reserve(10);
    appendPadded(out, local.year(), 4);
    out += QLatin1Char('-');
    appendPadded(out, local.month(), 2);
    out += QLatin1Char('-');
    appendPadded(out, local.day(), 2);
    return out;
}

std::optional<DateTime> parseDateTime(QStringView text)
{
    return parseDateTimeUnits(unitsOf(text));
}

std::optional<DateTime> parseDateTime(QByteArrayView ascii)
{
    return parseDateTimeUnits(unitsOf(ascii));
}

std::optional<DateTime> parseCalendarDate(QStringView text)
{
    return parseCalendarDateUnits(unitsOf(text));
}

std::optional<DateTime> parseCalendarDate(QByteArrayView ascii)
{
    return parseCalendarDateUnits(unitsOf(ascii));
}

} // namespace DateText
