#include "models/todo_task.h"

#include <algorithm>

std::shared_ptr<const TodoTask::Data> TodoTask::makeData(Fields fields)
{
    auto d = std::make_shared<Data>();
    d->titleLower = fields.title.toLower();
    d->noteLower = fields.note.toLower();
    d->titleSignature = TextSignature::of(d->titleLower);
    d->noteSignature = TextSignature::of(d->noteLower);
    d->fields = std::move(fields);
    return d;
}

TodoTask::TodoTask()
{
    static const std::shared_ptr<const Data> empty = makeData({});
    _d = empty;
}

TodoTask::TodoTask(Fields fields) : _d(makeData(std::move(fields)))
{ }

TodoTask TodoTask::copyWith(const Changes &c) const
{
    const Fields &f = _d->fields;
    const auto pick = [](const std::optional<DateTime> &given, const std::optional<DateTime> &current,
                         bool clear) -> std::optional<DateTime> {
        if (clear)
            return std::nullopt;
        return given ? given : current;
    };
    Fields next {
        .id = f.id,
        .title = c.title.value_or(f.title),
        .listId = c.listId.value_or(f.listId),
        .createdAt = f.createdAt,
        .isCompleted = c.isCompleted.value_or(f.isCompleted),
        .isImportant = c.isImportant.value_or(f.isImportant),
        .inMyDay = c.inMyDay.value_or(f.inMyDay),
        .dueDate = pick(c.dueDate, f.dueDate, c.clearDueDate),
        .myDayDismissedOn = pick(c.myDayDismissedOn, f.myDayDismissedOn, c.clearMyDayDismissedOn),
        .completedAt = pick(c.completedAt, f.completedAt, c.clearCompletedAt),
        .reminderAt = pick(c.reminderAt, f.reminderAt, c.clearReminder),
        .reminderNotifiedAt = pick(c.reminderNotifiedAt, f.reminderNotifiedAt, c.clearReminderNotifiedAt),
        .repeatRule = f.repeatRule,
        .note = c.note.value_or(f.note),
        .steps = c.steps.value_or(f.steps),
    };
    // Unchanged title and note keep their lower-cased forms.
    if (!c.title && !c.note) {
        auto d = std::make_shared<Data>();
        d->fields = std::move(next);
        d->titleLower = _d->titleLower;
        d->noteLower = _d->noteLower;
        d->titleSignature = _d->titleSignature;
        d->noteSignature = _d->noteSignature;
        return TodoTask(std::shared_ptr<const Data>(std::move(d)));
    }
    return TodoTask(std::move(next));
}

// Per-instant forms: compare local calendar dates.
bool TodoTask::isDismissedFromMyDayOn(const DateTime &day) const
{
    const auto &dismissed = _d->fields.myDayDismissedOn;
    return dismissed && dismissed->isSameLocalDay(day);
}

bool TodoTask::isAutoIncludedInMyDayOn(const DateTime &day) const
{
    const Fields &f = _d->fields;
    if (!f.dueDate)
        return false;
    const QDate dueDay = f.dueDate->localDate();
    const QDate today = day.localDate();
    if (dueDay == today)
        return true;
    if (dueDay > today)
        return false;
    if (!f.isCompleted)
        return true;
    return f.completedAt && f.completedAt->isSameLocalDay(day);
}

bool TodoTask::isEffectiveInMyDay(const DateTime &day) const
{
    if (isDismissedFromMyDayOn(day))
        return false;
    return _d->fields.inMyDay || isAutoIncludedInMyDayOn(day);
}

bool TodoTask::isOverdueOn(const DateTime &day) const
{
    const Fields &f = _d->fields;
    return f.dueDate && !f.isCompleted && f.dueDate->localDate() < day.localDate();
}

// Per-day forms: the same rules as interval tests, no conversion per task.
bool TodoTask::isDismissedFromMyDayOn(const LocalDay &day) const
{
    const auto &dismissed = _d->fields.myDayDismissedOn;
    return dismissed && day.contains(*dismissed);
}

bool TodoTask::isAutoIncludedInMyDayOn(const LocalDay &day) const
{
    const Fields &f = _d->fields;
    if (!f.dueDate)
        return false;
    if (day.contains(*f.dueDate))
        return true;
    if (!day.isAfter(*f.dueDate))
        return false; // due on a later day
    if (!f.isCompleted)
        return true;
    return f.completedAt && day.contains(*f.completedAt);
}

bool TodoTask::isEffectiveInMyDay(const LocalDay &day) const
{
    if (isDismissedFromMyDayOn(day))
        return false;
    return _d->fields.inMyDay || isAutoIncludedInMyDayOn(day);
}

bool TodoTask::isOverdueOn(const LocalDay &day) const
{
    const Fields &f = _d->fields;
    return f.dueDate && !f.isCompleted && day.isAfter(*f.dueDate);
}

bool TodoTask::isReminderDueAt(const DateTime &now) const
{
    const Fields &f = _d->fields;
    if (f.isCompleted || !f.reminderAt)
        return false;
    const DateTime reminderMinute = f.reminderAt->truncatedToMinute();
    if (now < reminderMinute || now > reminderMinute.addSecs(900))
        return false;
    return !(f.reminderNotifiedAt && f.reminderNotifiedAt->truncatedToMinute() == reminderMinute);
}

int TodoTask::completedStepsCount() const
{
    const auto &steps = _d->fields.steps;
    return int(std::count_if(steps.begin(), steps.end(), [](const TaskStep &s) { return s.isCompleted(); }));
}
