/*
 * Builds the shared block behind a task and answers questions from it. Construction from fields
 * and copyWith both go through makeData, which packs the fields, derives the lower-cased texts,
 * signatures and completed-step count, and allocates details only when something belongs there.
 * The day predicates come in two parallel sets, for DateTime and for LocalDay; a rule changed in
 * one must be changed in the other.
 */
#include "models/todo_task.h"

#include <algorithm>

namespace {

// QString::toLower, with a short way for ASCII text (most titles and notes): A to Z are its only
// letters that change, and text without them is shared as it is instead of copied.
QString lowered(const QString &text)
{
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype size = text.size();
    qsizetype firstUpper = -1;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = units[i];
        // One unit outside ASCII hands the whole text to toLower, whose result can differ in
        // length; the copy below relies on equal length.
        if (c >= 0x80)
            return text.toLower();
        if (firstUpper < 0 && c >= u'A' && c <= u'Z')
            firstUpper = i;
    }
    if (firstUpper < 0)
        return text;
    QString lower(size, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(lower.data());
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = units[i];
        out[i] = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    }
    return lower;
}

qsizetype completedIn(const QList<TaskStep> &steps)
{
    return std::count_if(steps.cbegin(), steps.cend(), [](const TaskStep &s) { return s.isCompleted(); });
}

} // namespace

bool TodoTask::Data::sameFields(const Data &o) const
{
    // Small values are compared before the texts, so most differences show up cheaply. Unset dates
    // hold 0, so whole date arrays can be compared. The completed-step count is left out because
    // it follows from steps.
    if (!(flags == o.flags && present == o.present && repeatRule == o.repeatRule && createdAt == o.createdAt
          && dates == o.dates && id == o.id && title == o.title && listId == o.listId))
        return false;
    // makeData allocates details only for content that needs them, so a task with details never
    // equals one without.
    if (!details || !o.details)
        return !details && !o.details;
    return details->dates == o.details->dates && details->note == o.details->note
        && details->steps == o.details->steps;
}

// Everything derived from title, note and steps must be computed before those fields are moved
// into the block at the end. With sameTexts, title and note must equal that block's, or searches
// would use stale texts.
QExplicitlySharedDataPointer<const TodoTask::Data> TodoTask::makeData(Fields fields, const Data *sameTexts)
{
    auto *d = new Data;
    d->flags = quint8((fields.isCompleted ? Data::completed : 0) | (fields.isImportant ? Data::important : 0)
                      | (fields.inMyDay ? Data::myDay : 0));
    // Capped to fit one byte: 3 completed steps store 3, 300 store 255, which tells
    // completedStepsCount to recount.
    d->completedSteps = quint8(std::min<qsizetype>(completedIn(fields.steps), Data::kManyCompletedSteps));
    d->repeatRule = quint8(fields.repeatRule);
    d->createdAt = fields.createdAt.microsSinceEpoch();
    // Must follow the order of Data::Date, which differs from that of Fields: the index is both
    // the bit in present and the storage slot.
    const std::optional<DateTime> *const dates[Data::dateCount] = {
        &fields.dueDate, &fields.completedAt, &fields.myDayDismissedOn, &fields.reminderAt,
        &fields.reminderNotifiedAt};
    bool hasDetails = !fields.note.isEmpty() || !fields.steps.isEmpty();
    for (int which = 0; which < Data::dateCount; ++which) {
        // A due date and a reminder give bits 0 and 3, so present is 9; the reminder, at index 3,
        // also forces a details block.
        if (*dates[which]) {
            d->present |= quint8(1u << which);
            hasDetails = hasDetails || which >= Data::kInlineDates;
        }
    }
    for (int which = 0; which < Data::kInlineDates; ++which)
        d->dates[which] = *dates[which] ? (*dates[which])->microsSinceEpoch() : 0;
    if (sameTexts) {
        d->titleLower = sameTexts->titleLower;
        d->titleSignature = sameTexts->titleSignature;
        d->noteSignature = sameTexts->noteSignature;
    } else {
        d->titleLower = lowered(fields.title);
        d->titleSignature = TextSignature::of(d->titleLower);
    }
    if (hasDetails) {
        auto details = std::make_unique<Data::Details>();
        for (int which = Data::kInlineDates; which < Data::dateCount; ++which)
            details->dates[which - Data::kInlineDates] =
                *dates[which] ? (*dates[which])->microsSinceEpoch() : 0;
        // If sameTexts has no details its note is empty, so lowering the empty note again costs
        // nothing.
        details->noteLower =
            sameTexts && sameTexts->details ? sameTexts->details->noteLower : lowered(fields.note);
        // Without details the signature keeps its zero bits, which is also the signature of an
        // empty note.
        if (!sameTexts)
            d->noteSignature = TextSignature::of(details->noteLower);
        details->note = std::move(fields.note);
        details->steps = std::move(fields.steps);
        d->details = std::move(details);
    }
    d->id = std::move(fields.id);
    d->title = std::move(fields.title);
    d->listId = std::move(fields.listId);
    return QExplicitlySharedDataPointer<const Data>(d);
}

TodoTask::TodoTask()
{
    // Default-constructed tasks share this one block, so creating many allocates nothing more, and
    // isCopyOf is true between them.
    static const QExplicitlySharedDataPointer<const Data> empty = makeData({});
    _d = empty;
}

TodoTask::TodoTask(Fields fields) : _d(makeData(std::move(fields)))
{ }

TodoTask::Fields TodoTask::fields() const
{
    return Fields {
        .id = _d->id,
        .title = _d->title,
        .listId = _d->listId,
        .createdAt = createdAt(),
        .isCompleted = isCompleted(),
        .isImportant = isImportant(),
        .inMyDay = inMyDay(),
        .dueDate = dueDate(),
        .myDayDismissedOn = myDayDismissedOn(),
        .completedAt = completedAt(),
        .reminderAt = reminderAt(),
        .reminderNotifiedAt = reminderNotifiedAt(),
        .repeatRule = repeatRule(),
        .note = note(),
        .steps = steps(),
    };
}

TodoTask TodoTask::copyWith(const Changes &c) const
{
    // Clear beats a given date, and a given date beats the current one.
    const auto pick = [](const std::optional<DateTime> &given, const std::optional<DateTime> &current,
                         bool clear) -> std::optional<DateTime> {
        if (clear)
            return std::nullopt;
        return given ? given : current;
    };
    Fields next {
        .id = _d->id,
        .title = c.title.value_or(_d->title),
        .listId = c.listId.value_or(_d->listId),
        .createdAt = createdAt(),
        .isCompleted = c.isCompleted.value_or(isCompleted()),
        .isImportant = c.isImportant.value_or(isImportant()),
        .inMyDay = c.inMyDay.value_or(inMyDay()),
        .dueDate = pick(c.dueDate, dueDate(), c.clearDueDate),
        .myDayDismissedOn = pick(c.myDayDismissedOn, myDayDismissedOn(), c.clearMyDayDismissedOn),
        .completedAt = pick(c.completedAt, completedAt(), c.clearCompletedAt),
        .reminderAt = pick(c.reminderAt, reminderAt(), c.clearReminder),
        .reminderNotifiedAt = pick(c.reminderNotifiedAt, reminderNotifiedAt(), c.clearReminderNotifiedAt),
        .repeatRule = repeatRule(),
        .note = c.note.value_or(note()),
        .steps = c.steps.value_or(steps()),
    };
    // Unchanged title and note keep their lower-cased forms.
    return TodoTask(makeData(std::move(next), !c.title && !c.note ? _d.data() : nullptr));
}

// Per-instant forms: compare local calendar dates.
bool TodoTask::isDismissedFromMyDayOn(const DateTime &day) const
{
    const std::optional<DateTime> dismissed = myDayDismissedOn();
    return dismissed && dismissed->isSameLocalDay(day);
}

bool TodoTask::isAutoIncludedInMyDayOn(const DateTime &day) const
{
    // Due 3 May, asked for 5 May: included while open or if completed on 5 May, but not if
    // completed on 4 May or without a completion time. Due on 5 May itself, it is included even
    // when completed.
    const std::optional<DateTime> due = dueDate();
    if (!due)
        return false;
    const QDate dueDay = due->localDate();
    const QDate today = day.localDate();
    if (dueDay == today)
        return true;
    if (dueDay > today)
        return false;
    if (!isCompleted())
        return true;
    const std::optional<DateTime> completed = completedAt();
    return completed && completed->isSameLocalDay(day);
}

bool TodoTask::isEffectiveInMyDay(const DateTime &day) const
{
    // Dismissal is tested first, so it hides the task for that day even when inMyDay is set or the
    // due date would include it.
    if (isDismissedFromMyDayOn(day))
        return false;
    return inMyDay() || isAutoIncludedInMyDayOn(day);
}

bool TodoTask::isOverdueOn(const DateTime &day) const
{
    const std::optional<DateTime> due = dueDate();
    return due && !isCompleted() && due->localDate() < day.localDate();
}

// Per-day forms: the same rules as interval tests, no conversion per task.
bool TodoTask::isDismissedFromMyDayOn(const LocalDay &day) const
{
    const std::optional<DateTime> dismissed = myDayDismissedOn();
    return dismissed && day.contains(*dismissed);
}

bool TodoTask::isAutoIncludedInMyDayOn(const LocalDay &day) const
{
    const std::optional<DateTime> due = dueDate();
    if (!due)
        return false;
    if (day.contains(*due))
        return true;
    // The day is not after the due instant and does not contain it, so the due date lies ahead.
    if (!day.isAfter(*due))
        return false; // due on a later day
    if (!isCompleted())
        return true;
    const std::optional<DateTime> completed = completedAt();
    return completed && day.contains(*completed);
}

bool TodoTask::isEffectiveInMyDay(const LocalDay &day) const
{
    if (isDismissedFromMyDayOn(day))
        return false;
    return inMyDay() || isAutoIncludedInMyDayOn(day);
}

bool TodoTask::isOverdueOn(const LocalDay &day) const
{
    const std::optional<DateTime> due = dueDate();
    return due && !isCompleted() && day.isAfter(*due);
}

bool TodoTask::isReminderDueAt(const DateTime &now) const
{
    const std::optional<DateTime> reminder = reminderAt();
    if (isCompleted() || !reminder)
        return false;
    // Seconds are dropped: a reminder at 09:00:40 is due from 09:00:00 up to and including
    // 09:15:00.
    const DateTime reminderMinute = reminder->truncatedToMinute();
    if (now < reminderMinute || now > reminderMinute.addSecs(900))
        return false;
    const std::optional<DateTime> notified = reminderNotifiedAt();
    // Delivery counts only for the same minute, so moving the reminder to another minute makes it
    // due again without clearing reminderNotifiedAt.
    return !(notified && notified->truncatedToMinute() == reminderMinute);
}

int TodoTask::completedStepsCount() const
{
    // Below the cap the stored count is exact; at the cap it may stand for more, so the steps are
    // counted.
    if (_d->completedSteps < Data::kManyCompletedSteps)
        return _d->completedSteps;
    return int(completedIn(steps()));
}
