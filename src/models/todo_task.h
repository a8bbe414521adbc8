// One task of the workspace: an immutable value shared by the controller, views and callbacks.
// Copies share one block of data (a reference count), so whole collections copy cheaply. The block
// is kept small (a workspace holds many thousands): flags and the presence of each date in a few
// bytes beside the reference count, dates as plain microsecond counts, and what most tasks lack
// (a note, steps, the rarer dates) in a second block that only the tasks having it allocate.
#pragma once

#include "core/clock.h"
#include "core/date_time.h"
#include "models/enums.h"
#include "models/local_day.h"
#include "models/task_step.h"
#include "models/text_matcher.h"

#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QSharedData>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <rapidjson/fwd.h>

class TodoTask
{
public:
    // Every field, for building a task from scratch (commands, demo data, decoding).
    struct Fields
    {
        QString id;
        QString title;
        QString listId;
        DateTime createdAt;
        bool isCompleted = false;
        bool isImportant = false;
        bool inMyDay = false;
        std::optional<DateTime> dueDate; // local midnight
        std::optional<DateTime> myDayDismissedOn; // local midnight
        std::optional<DateTime> completedAt;
        std::optional<DateTime> reminderAt;
        std::optional<DateTime> reminderNotifiedAt;
        RepeatRule repeatRule = RepeatRule::none;
        QString note;
        QList<TaskStep> steps;

        bool operator==(const Fields &) const = default;
    };

    // Arguments of copyWith: an unset field keeps its value; a clear flag sets its field to none
    // and wins over a value given for the same field.
    struct Changes
    {
        std::optional<QString> title;
        std::optional<QString> listId;
        std::optional<bool> isCompleted;
        std::optional<bool> isImportant;
        std::optional<bool> inMyDay;
        std::optional<DateTime> dueDate;
        std::optional<DateTime> myDayDismissedOn;
        std::optional<DateTime> completedAt;
        std::optional<DateTime> reminderAt;
        std::optional<DateTime> reminderNotifiedAt;
        std::optional<QString> note;
        std::optional<QList<TaskStep>> steps;
        bool clearDueDate = false;
        bool clearMyDayDismissedOn = false;
        bool clearCompletedAt = false;
        bool clearReminder = false; // clears reminderAt
        bool clearReminderNotifiedAt = false;
    };

    // An empty task (no id); exists so containers and models can default-construct.
    TodoTask();
    explicit TodoTask(Fields fields);

    const QString &id() const { return _d->id; }
    const QString &title() const { return _d->title; }
    const QString &listId() const { return _d->listId; }
    DateTime createdAt() const { return DateTime::fromMicrosSinceEpoch(_d->createdAt); }
    bool isCompleted() const { return _d->flags & Data::completed; }
    bool isImportant() const { return _d->flags & Data::important; }
    bool inMyDay() const { return _d->flags & Data::myDay; }
    std::optional<DateTime> dueDate() const { return _d->date(Data::due); }
    std::optional<DateTime> myDayDismissedOn() const { return _d->date(Data::myDayDismissed); }
    std::optional<DateTime> completedAt() const { return _d->date(Data::completion); }
    std::optional<DateTime> reminderAt() const { return _d->date(Data::reminder); }
    std::optional<DateTime> reminderNotifiedAt() const { return _d->date(Data::reminderNotified); }
    RepeatRule repeatRule() const { return RepeatRule(_d->repeatRule); }
    const QString &note() const { return _d->details ? _d->details->note : Data::noText(); }
    const QList<TaskStep> &steps() const { return _d->details ? _d->details->steps : Data::noSteps(); }
    // Every field, as a copy (the texts and steps shared).
    Fields fields() const;

    // Same fields (the lower-cased texts and signatures follow from them).
    bool operator==(const TodoTask &other) const { return _d == other._d || _d->sameFields(*other._d); }
    // The same shared block: a copy of this very value, not just equal fields.
    bool isCopyOf(const TodoTask &other) const { return _d == other._d; }

    // Title and note in lower case (QString::toLower), computed once, for searching.
    const QString &titleLower() const { return _d->titleLower; }
    const QString &noteLower() const { return _d->details ? _d->details->noteLower : Data::noText(); }
    // Signatures of the lower-cased texts, for TextMatcher::matches(text, signature).
    const TextSignature &titleSignature() const { return _d->titleSignature; }
    const TextSignature &noteSignature() const { return _d->noteSignature; }

    // id, createdAt and repeatRule always carry over.
    TodoTask copyWith(const Changes &changes) const;

    // The day predicates take any instant of the day. The LocalDay forms give the same answers
    // without any time-zone conversion per task: for a scan over many tasks compute
    // LocalDay::containing(now) once and pass it.
    // My Day dismissal is set and on the same local day as day.
    bool isDismissedFromMyDayOn(const DateTime &day) const;
    bool isDismissedFromMyDayOn(const LocalDay &day) const;
    // The due date alone puts the task into My Day on day (due that day, or overdue and either
    // open or completed on that day).
    bool isAutoIncludedInMyDayOn(const DateTime &day) const;
    bool isAutoIncludedInMyDayOn(const LocalDay &day) const;
    // The one rule for My Day membership.
    bool isEffectiveInMyDay(const DateTime &day) const;
    bool isEffectiveInMyDay(const LocalDay &day) const;
    // Open, with a due day before day's local calendar day.
    bool isOverdueOn(const DateTime &day) const;
    bool isOverdueOn(const LocalDay &day) const;
    // Open, with a reminder whose minute is in [now - 15 min, now], not yet delivered for that minute.
    bool isReminderDueAt(const DateTime &now) const;
    int completedStepsCount() const;

    // Payload (stored JSON form); key order and reading rules in payload_codec.h.
    rapidjson::Value toPayloadJson(rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator> &allocator) const;
    // Builds the task with the given id. fallbackListId is used when the payload has no "listId"
    // (then "smart_tasks"); clock gives the creation time when "createdAt" is missing or unusable.
    // Throws PayloadTypeError when payload is not an object or a text/boolean key has a wrong type.
    static TodoTask fromPayloadJson(const QString &id, const rapidjson::Value &payload,
                                    const std::optional<QString> &fallbackListId = std::nullopt,
                                    const Clock &clock = systemClock());

private:
    // Date readers of the payload: none for anything unusable (never throw).
    static std::optional<DateTime> _parseDate(const rapidjson::Value &value);
    static std::optional<DateTime> _parseCalendarDate(const rapidjson::Value &value);
    static QString _formatCalendarDate(const DateTime &date);

    struct Data : QSharedData
    {
        enum Flag : quint8 { completed = 1, important = 2, myDay = 4 };
        // completedSteps from here on: count the steps.
        static constexpr quint8 kManyCompletedSteps = 255;
        // The first kInlineDates are held in the block itself, the others in its details.
        enum Date { due, completion, myDayDismissed, reminder, reminderNotified, dateCount };
        static constexpr int kInlineDates = 2;

        // A note, steps and the rarer dates: none for a task with no note, no steps and none of
        // those dates (most tasks), which saves the block more than a third of its size.
        struct Details
        {
            std::array<qint64, dateCount - kInlineDates> dates {};
            QString note;
            QString noteLower;
            QList<TaskStep> steps;
        };

        std::optional<DateTime> date(Date which) const
        {
            if (!(present & (1u << which)))
                return std::nullopt;
            // A date of the details is present only where the details are.
            return DateTime::fromMicrosSinceEpoch(
                which < kInlineDates ? dates[which] : details->dates[which - kInlineDates]);
        }
        bool sameFields(const Data &other) const;

        // What a task without details reads.
        static const QString &noText()
        {
            static const QString none;
            return none;
        }
        static const QList<TaskStep> &noSteps()
        {
            static const QList<TaskStep> none;
            return none;
        }

        // Beside the reference count, in what would otherwise be padding.
        quint8 flags = 0;
        quint8 present = 0; // bit n: date n is set (an unset date holds 0)
        quint8 repeatRule = 0;
        // Of the steps, so that a list of many tasks need not look into their details.
        quint8 completedSteps = 0;
        qint64 createdAt = 0;
        // Side by side near the start, where a search over every task reads them (the note's
        // here rather than with the note).
        TextSignature titleSignature;
        TextSignature noteSignature;
        std::array<qint64, kInlineDates> dates {};
        std::unique_ptr<const Details> details;
        QString id;
        QString title;
        QString listId;
        QString titleLower;
    };
    explicit TodoTask(QExplicitlySharedDataPointer<const Data> d) : _d(std::move(d)) { }
    // sameTexts: a block whose title and note are fields' own, so their lower-cased forms are taken
    // from it.
    static QExplicitlySharedDataPointer<const Data> makeData(Fields fields, const Data *sameTexts = nullptr);

    QExplicitlySharedDataPointer<const Data> _d;
};
