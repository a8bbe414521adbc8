/*
 * Takes both bounds from QDate, so days with a clock change keep their real length.
 */
#include "models/local_day.h"

LocalDay LocalDay::containing(const DateTime &instant)
{
    const QDate date = instant.localDate();
    return LocalDay(DateTime::fromQDateTime(date.startOfDay(Qt::LocalTime)),
                    DateTime::fromQDateTime(date.addDays(1).startOfDay(Qt::LocalTime)));
}
