// Tasks as iCalendar VTODO components (RFC 5545): a small writer and reader with the format's
// text escaping and line folding, and the mapping between a task and a VTODO. DUE is a date;
// steps travel in DESCRIPTION after the note; My Day in X-VELKIN- properties.
#pragma once

#include "core/date_time.h"
#include "models/todo_task.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ICalendar {

struct Todo
{
    QString uid;
    QString summary;
    QString description;
    std::optional<QDate> due;
    bool completed = false;
    std::optional<DateTime> completedAt;
    std::optional<DateTime> createdAt;
    int priority = 0; // 0 undefined, 1 highest ... 9 lowest
    QStringList categories;
    bool inMyDay = false;
    std::optional<QDate> myDayDismissedOn;
};

struct Calendar
{
    QString name; // X-WR-CALNAME, "" when absent
    QList<Todo> todos;
};

// TEXT value escaping: backslash, semicolon, comma and line breaks.
QString escapeText(const QString &text);
QString unescapeText(const QString &value);
// One content line, folded so that no line is longer than 75 octets (a fold never splits a
// UTF-8 sequence), each line ending in CRLF.
QByteArray foldLine(const QByteArray &line);

// A VCALENDAR holding the todos; stamp is written as every DTSTAMP.
QByteArray write(const QList<Todo> &todos, const DateTime &stamp, const QString &calendarName = QString());
// The VTODOs of a calendar text (other components are skipped); none when the text holds no
// VCALENDAR.
std::optional<Calendar> read(const QByteArray &text);

Todo todoFromTask(const TodoTask &task, const QString &listName);
// A new task in listId from a VTODO; steps are taken back out of the description when it ends
// with the block todoFromTask writes. newStepId gives each step its id.
TodoTask taskFromTodo(const Todo &todo, const QString &taskId, const QString &listId, const DateTime &now,
                      const std::function<QString()> &newStepId);

} // namespace ICalendar
