/*
 * Holds a copy of the controller's selected task and turns it into labels, option sheets and
 * edits. refresh(), which setController hands over for the workspace and selection signals,
 * compares the newly read task, its My Day membership and the current day with the stored ones,
 * and announces a change only if one differs. Labels that depend on the time, and the sheets, read
 * the view clock on each call. Edits go to the controller by task id and leave the stored copy
 * alone, so what is shown follows from the next refresh.
 */
#include "task_detail_state.h"

#include "models/json.h"
#include "presentation/date_formatters.h"
#include "qml/app/controller_binding.h"
#include "qml/tasks/task_view_clock.h"
#include "services/todo_repository.h"
#include "state/todo_controller.h"

#include <QVariantList>

#include <rapidjson/document.h>

using namespace Qt::StringLiterals;

namespace {

// Pickers far in the future: five years ahead.
constexpr int kPickerDaysAhead = 1825;
// The due-date picker also reaches a year back.
constexpr int kDuePickerDaysBack = 365;

// Months count from 1, as in QDate, so a map's values fit setDueOn and setReminderOn unchanged.
QVariantMap dayMap(QDate date)
{
    return {{u"year"_s, date.year()}, {u"month"_s, date.month()}, {u"day"_s, date.day()}};
}

// A preset row: NoPicker marks that its moment is to be used directly.
QVariantMap entry(const QString &key, const QString &label, const QString &icon, const QString &detail,
                  const DateTime &moment)
{
    return {{u"key"_s, key},
            {u"label"_s, label},
            {u"icon"_s, icon},
            {u"detail"_s, detail},
            {u"picker"_s, TaskDetailState::NoPicker},
            {u"moment"_s, moment.toLocalQDateTime()}};
}

// Leaves the moment key out altogether; the picker value says what to open instead.
QVariantMap pickEntry(const QString &key, const QString &label, const QString &icon,
                      TaskDetailState::Picker picker)
{
    return {{u"key"_s, key},
            {u"label"_s, label},
            {u"icon"_s, icon},
            {u"detail"_s, QString()},
            {u"picker"_s, picker}};
}

} // namespace

// The step model is both a member and a QObject child. Members are destroyed before the QObject
// base, so it has left the child list by the time the base deletes its children.
TaskDetailState::TaskDetailState(QObject *parent) : QObject(parent), _steps(this)
{ }

void TaskDetailState::setController(TodoController *controller)
{
    if (velkin::rebindController(this, _controller, _connection, controller, &TaskDetailState::refresh,
                                 velkin::workspaceSignal | velkin::selectionSignal))
        Q_EMIT controllerChanged();
}

void TaskDetailState::refresh()
{
    std::optional<TodoTask> task = _controller ? _controller->selectedTask() : std::nullopt;
    // A task can only have come from a live controller, so testing the task also covers the
    // pointer.
    const bool inMyDay = task && _controller->isTaskInMyDay(*task);
    // The labels are worked out for a day; the same record on the same day shows the same.
    const QDate day = TaskViewClock::clock().now().localDate();
    // Comparing has_value() first is what makes *_task valid: past that test, a set task means the
    // stored one is set too. A change of day alone, with an identical task, still counts as
    // different.
    const bool same = task.has_value() == _task.has_value() && (!task || task->isCopyOf(*_task))
        && inMyDay == _inMyDay && day == _day;
    if (same)
        return;
    _task = std::move(task);
    _inMyDay = inMyDay;
    _day = day;
    // Runs after the task is stored and before changed, so listeners find task and steps in
    // agreement. Without a task the empty list clears the rows.
    _steps.setSteps(_task ? _task->steps() : QList<TaskStep>());
    Q_EMIT changed();
}

bool TaskDetailState::isInMyDay() const
{
    return _inMyDay;
}

QString TaskDetailState::myDayLabel() const
{
    return _inMyDay ? u"Added to My Day"_s : u"Add to My Day"_s;
}

QString TaskDetailState::reminderLabel() const
{
    if (!hasReminder())
        return u"Remind me"_s;
    return DateFormatters::reminderDetailLabel(*_task->reminderAt(), TaskViewClock::clock().now());
}

bool TaskDetailState::isOverdue() const
{
    return _task && _task->isOverdueOn(TaskViewClock::clock().now());
}

QString TaskDetailState::dueLabel() const
{
    if (!hasDueDate())
        return u"Add due date"_s;
    // One reading of the clock serves both the overdue test and the label, so they cannot fall on
    // different sides of midnight.
    const DateTime now = TaskViewClock::clock().now();
    if (_task->isOverdueOn(now))
        return DateFormatters::dueStatusLabel(*_task->dueDate(), _task->isCompleted(), now);
    return u"Due "_s + DateFormatters::dueLabel(*_task->dueDate(), now);
}

QString TaskDetailState::createdLabel() const
{
    return _task ? DateFormatters::createdLabel(_task->createdAt(), TaskViewClock::clock().now()) : QString();
}

DateTime TaskDetailState::inOneHour(const DateTime &now)
{
    const QDate today = now.localDate();
    const QTime time = now.localTime();
    // Stays within today: 14:20 gives 15:20 and 22:40 gives 23:40, but from 23:00 on an added hour
    // would be no valid QTime, so 23:10 gives 23:55. Seconds are dropped.
    if (time.hour() < 23)
        return DateTime::fromLocal(today, QTime(time.hour() + 1, time.minute()));
    return DateTime::fromLocal(today, QTime(23, 55));
}

DateTime TaskDetailState::laterToday(const DateTime &now)
{
    const QDate today = now.localDate();
    const int hour = now.localTime().hour();
    // Only the hour is compared, so a slot is passed over as soon as its hour begins: 17:59 gives
    // 18:00, 18:00 gives 21:00, and 21:00 gives 23:30.
    if (hour < 18)
        return DateTime::fromLocal(today, QTime(18, 0));
    if (hour < 21)
        return DateTime::fromLocal(today, QTime(21, 0));
    return DateTime::fromLocal(today, QTime(23, 30));
}

QVariantMap TaskDetailState::reminderSheet() const
{
    const DateTime now = TaskViewClock::clock().now();
    const QDate today = now.localDate();
    const DateTime oneHour = inOneHour(now);
    const DateTime later = laterToday(now);
    const DateTime tomorrow = DateTime::fromLocal(today.addDays(1), QTime(9, 0));
    const DateTime nextWeek = DateTime::fromLocal(today.addDays(7), QTime(9, 0));

    QVariantList entries;
    QString heading;
    // For a task in My Day the date is settled, so the sheet offers times only and its picker
    // returns just hour and minute, as setReminderToday takes them.
    if (_inMyDay) {
        heading = u"Reminder time for today"_s;
        entries << entry(u"reminder_in_one_hour"_s, u"In 1 hour"_s, u"schedule"_s,
                         DateFormatters::shortTime(oneHour), oneHour)
                << entry(u"reminder_later_today"_s, u"Later today"_s, u"wb_twilight"_s,
                         DateFormatters::shortTime(later), later)
                << pickEntry(u"reminder_pick_time_only"_s, u"Pick a time..."_s, u"schedule"_s,
                             TaskDetailState::TimePicker);
    } else {
        heading = u"Reminder day & time"_s;
        // The "09:00" texts are written out and must match the QTime(9, 0) of the tomorrow and
        // nextWeek moments above.
        entries << entry(u"reminder_later_today"_s, u"Later today"_s, u"today"_s,
                         DateFormatters::shortTime(later), later)
                << entry(u"reminder_tomorrow"_s, u"Tomorrow"_s, u"wb_twilight"_s, u"09:00"_s, tomorrow)
                << entry(u"reminder_next_week"_s, u"Next week"_s, u"next_week"_s,
                         DateFormatters::dueLabel(nextWeek, now) + u", 09:00"_s, nextWeek)
                << pickEntry(u"reminder_pick_date_and_time"_s, u"Pick date & time..."_s, u"calendar_today"_s,
                             TaskDetailState::DateAndTimePicker);
    }
    const DateTime initialTime = hasReminder() ? *_task->reminderAt() : oneHour;
    QDate initialDate = today;
    // The date picker opens on the reminder's day, else the due day, else today. A task due on the
    // 12th without a reminder, opened on the 10th at 14:20, starts at the 12th, 15:20.
    if (hasReminder())
        initialDate = _task->reminderAt()->localDate();
    else if (hasDueDate())
        initialDate = _task->dueDate()->localDate();
    return {{u"heading"_s, heading},
            {u"entries"_s, entries},
            {u"initialHour"_s, initialTime.localTime().hour()},
            {u"initialMinute"_s, initialTime.localTime().minute()},
            {u"minDate"_s, dayMap(today)},
            {u"maxDate"_s, dayMap(today.addDays(kPickerDaysAhead))},
            {u"initialDate"_s, dayMap(initialDate)}};
}

QVariantMap TaskDetailState::dueSheet() const
{
    const DateTime now = TaskViewClock::clock().now();
    const QDate today = now.localDate();
    QVariantList entries;
    entries << entry(u"due_today"_s, u"Today"_s, u"today"_s, {}, DateTime::fromLocal(today))
            << entry(u"due_tomorrow"_s, u"Tomorrow"_s, u"wb_twilight"_s, {},
                     DateTime::fromLocal(today.addDays(1)))
            << entry(u"due_next_week"_s, u"Next week"_s, u"next_week"_s, {},
                     DateTime::fromLocal(today.addDays(7)))
            << pickEntry(u"due_pick_date"_s, u"Pick a date..."_s, u"calendar_month"_s,
                         TaskDetailState::DatePicker);
    const QDate initial = hasDueDate() ? _task->dueDate()->localDate() : today;
    return {{u"entries"_s, entries},
            {u"minDate"_s, dayMap(today.addDays(-kDuePickerDaysBack))},
            {u"maxDate"_s, dayMap(today.addDays(kPickerDaysAhead))},
            {u"initialDate"_s, dayMap(initial)}};
}

void TaskDetailState::setReminderToday(int hour, int minute)
{
    // QTime::isValid accepts hours 0-23 and minutes 0-59, so 24:00 is ignored without a change.
    if (!_controller || !_task || !QTime::isValid(hour, minute, 0))
        return;
    // The day is read when the time is confirmed, not when the sheet was opened; a sheet left open
    // past midnight sets the new day.
    const QDate today = TaskViewClock::clock().now().localDate();
    _controller->updateTaskReminder(_task->id(), DateTime::fromLocal(today, QTime(hour, minute)));
}

void TaskDetailState::setReminderOn(int year, int month, int day, int hour, int minute)
{
    // An impossible date such as 30 February makes an invalid QDate, and the call then returns
    // without touching the task.
    const QDate date(year, month, day);
    if (!_controller || !_task || !date.isValid() || !QTime::isValid(hour, minute, 0))
        return;
    _controller->updateTaskReminder(_task->id(), DateTime::fromLocal(date, QTime(hour, minute)));
}

void TaskDetailState::setDueOn(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!_controller || !_task || !date.isValid())
        return;
    _controller->updateTaskDueDate(_task->id(), DateTime::fromLocal(date));
}

bool TaskDetailState::noteFits(const QString &note) const
{
    if (!_task)
        return true;
    // Strictly shorter, counted in UTF-16 units; a note of equal length is measured below, since
    // its characters may take more bytes.
    if (note.size() < _task->note().size())
        return true; // shortening is always allowed, also below a note that came in too long
    // Supplies the allocator for the JSON values, so it has to outlive the serialising below.
    rapidjson::Document document;
    const TodoTask changed = _task->copyWith({.note = note});
    // Measures the whole task as compact JSON, so title, steps and escapes such as those for
    // quotes and line breaks draw on the same limit. A payload of exactly maxValueBytes still
    // fits.
    return Json::toCompactText(changed.toPayloadJson(document.GetAllocator())).size()
        <= TodoRepository::maxValueBytes;
}

QString TaskDetailState::noteLimitMessage()
{
    return u"The note is at its limit: a task holds at most 65,536 bytes of text (UTF-8) with its title and "
           u"steps. "
           "The last change was not kept."_s;
}
