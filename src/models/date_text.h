// The date texts of stored records: UTC ISO 8601 date-times with microseconds kept, and
// year-month-day calendar dates.
#pragma once

#include "core/date_time.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace DateText {

// "2025-03-09T17:05:00.000Z": UTC, milliseconds always, three more digits only when the
// microsecond part is not zero.
QString formatDateTime(const DateTime &instant);
// The same text as ASCII into buffer; returns its length (no terminating zero).
inline constexpr int kDateTimeBufferSize = 48;
int writeDateTime(const DateTime &instant, char (&buffer)[kDateTimeBufferSize]);

// ISO 8601: a date, optionally "T" or " " and a time (hh:mm, seconds optional, fraction of any
// length, kept to the microsecond), optionally "Z" or an offset ±hh:mm / ±hhmm / ±hh. Text without
// a zone is local time. None for anything else, the empty text included.
std::optional<DateTime> parseDateTime(QStringView text);
// The same over UTF-8 bytes (as held by a JSON document).
std::optional<DateTime> parseDateTime(QByteArrayView utf8);

// "0007-01-05": the local year padded to four digits, month and day to two.
QString formatCalendarDate(const DateTime &date);

// Local midnight of a calendar date text. "yyyy-mm-dd" is read as decimal fields without a range
// check: an out-of-range month or day rolls over like calendar arithmetic (month 13 of 2025 is
// January 2026, day 0 the last day of the previous month). Any other text is read with
// parseDateTime and gives midnight of that instant's local day. None when neither applies.
std::optional<DateTime> parseCalendarDate(QStringView text);
std::optional<DateTime> parseCalendarDate(QByteArrayView utf8);

} // namespace DateText
