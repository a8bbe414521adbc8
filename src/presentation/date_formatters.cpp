/*
 * Turns a DateTime into English label text by reducing it to its local calendar day or clock time
 * and filling in a pattern. The wording of a day relative to now lives in dueLabel; the status,
 * reminder and creation labels add a prefix or a time to its result. The name tables are the only
 * state kept between calls.
 */
#include "presentation/date_formatters.h"

#include <QDate>
#include <QTime>

using namespace Qt::StringLiterals;

namespace DateFormatters {

const QStringList &shortWeekdays()
{
    // Built on the first call and then shared, so the returned reference stays valid. Monday must
    // stay first, because callers index with dayOfWeek() - 1.
    static const QStringList names {u"Mon"_s, u"Tue"_s, u"Wed"_s, u"Thu"_s, u"Fri"_s, u"Sat"_s, u"Sun"_s};
    return names;
}

const QStringList &fullWeekdays()
{
    static const QStringList names {u"Monday"_s, u"Tuesday"_s,  u"Wednesday"_s, u"Thursday"_s,
                                    u"Friday"_s, u"Saturday"_s, u"Sunday"_s};
    return names;
}

const QStringList &shortMonths()
{
    static const QStringList names {u"Jan"_s, u"Feb"_s, u"Mar"_s, u"Apr"_s, u"May"_s, u"Jun"_s,
                                    u"Jul"_s, u"Aug"_s, u"Sep"_s, u"Oct"_s, u"Nov"_s, u"Dec"_s};
    return names;
}

const QStringList &fullMonths()
{
    static const QStringList names {u"January"_s,   u"February"_s, u"March"_s,    u"April"_s,
                                    u"May"_s,       u"June"_s,     u"July"_s,     u"August"_s,
                                    u"September"_s, u"October"_s,  u"November"_s, u"December"_s};
    return names;
}

bool isSameDay(const DateTime &a, const DateTime &b)
{
    return a.localDate() == b.localDate();
}

bool isOverdue(const DateTime &date, const DateTime &now)
{
    return date.localDate() < now.localDate();
}

QString shortTime(const DateTime &dateTime)
{
    const QTime t = dateTime.localTime();
    return u"%1:%2"_s.arg(t.hour(), 2, 10, QChar(u'0')).arg(t.minute(), 2, 10, QChar(u'0'));
}

QString dueLabel(const DateTime &date, const DateTime &now)
{
    // Calendar days, not 24-hour spans: a day with a daylight-saving change is still one day.
    const QDate day = date.localDate();
    // Signed, positive for the future: from 31 December to 1 January is 1, so the year's end needs
    // no special case. An invalid date also yields 0 and returns below, before the table lookups.
    const qint64 days = now.localDate().daysTo(day);
    if (days == 0)
        return u"Today"_s;
    if (days == 1)
        return u"Tomorrow"_s;
    if (days == -1)
        return u"Yesterday"_s;
    return u"%1, %2 %3"_s.arg(shortWeekdays().at(day.dayOfWeek() - 1))
        .arg(day.day())
        .arg(shortMonths().at(day.month() - 1));
}

QString dueStatusLabel(const DateTime &date, bool completed, const DateTime &now)
{
    const QString label = dueLabel(date, now);
    // A task due yesterday reads "Overdue • Yesterday" while open and plain "Yesterday" once
    // completed.
    if (!completed && isOverdue(date, now))
        return u"Overdue • "_s + label;
    return label;
}

QString reminderLabel(const DateTime &reminder, const DateTime &now)
{
    if (isSameDay(reminder, now))
        return shortTime(reminder);
    // Today was handled above, so the day part here is another day's.
    return dueLabel(reminder, now) + u", "_s + shortTime(reminder);
}

QString reminderDetailLabel(const DateTime &reminder, const DateTime &now)
{
    if (isSameDay(reminder, now))
        return u"Remind me at "_s + shortTime(reminder);
    return u"Remind me "_s + dueLabel(reminder, now) + u" at "_s + shortTime(reminder);
}

QString createdLabel(const DateTime &createdAt, const DateTime &now)
{
    return u"Created "_s + dueLabel(createdAt, now);
}

QString fullDayHeader(const DateTime &date)
{
    const QDate day = date.localDate();
    // Unlike dueLabel, nothing filters out an invalid date first: its weekday 0 would give index
    // -1, so callers must pass a valid one.
    return u"%1, %2 %3"_s.arg(fullWeekdays().at(day.dayOfWeek() - 1))
        .arg(day.day())
        .arg(fullMonths().at(day.month() - 1));
}

} // namespace DateFormatters
