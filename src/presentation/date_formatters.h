// The short English date and time labels of the task views: due dates, reminders, creation dates
// and the My Day header. Everything is read in local time. Functions that compare with the present
// take `now` as an argument, so one view shows consistent labels and equal inputs give equal text.
#pragma once

#include "core/date_time.h"

#include <QString>
#include <QStringList>

namespace DateFormatters {

// Name tables; index 0 is Monday or January (weekday 1, month 1).
const QStringList &shortWeekdays();
const QStringList &fullWeekdays();
const QStringList &shortMonths();
const QStringList &fullMonths();

// Same local year, month and day.
bool isSameDay(const DateTime &a, const DateTime &b);
// The date's calendar day lies before now's; times of day play no part.
bool isOverdue(const DateTime &date, const DateTime &now);
// "07:05": 24-hour clock, two digits each.
QString shortTime(const DateTime &dateTime);
// "Today", "Tomorrow", "Yesterday", otherwise "Mon, 5 Jan" (never a year).
QString dueLabel(const DateTime &date, const DateTime &now);
// dueLabel, prefixed "Overdue • " when not completed and overdue.
QString dueStatusLabel(const DateTime &date, bool completed, const DateTime &now);
// "09:00" today, otherwise "Tomorrow, 09:00".
QString reminderLabel(const DateTime &reminder, const DateTime &now);
// "Remind me at 09:00" today, otherwise "Remind me Tomorrow at 09:00".
QString reminderDetailLabel(const DateTime &reminder, const DateTime &now);
// "Created Today", "Created Mon, 5 Jan" ...
QString createdLabel(const DateTime &createdAt, const DateTime &now);
// "Friday, 25 December".
QString fullDayHeader(const DateTime &date);

} // namespace DateFormatters
