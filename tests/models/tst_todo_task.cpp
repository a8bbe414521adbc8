// My Day membership, overdue and reminder predicates, and copy rules of tasks.
#include "models/text_matcher.h"
#include "models/todo_task.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Noon on a day with no daylight-saving change nearby.
const DateTime kToday = DateTime::fromLocal(2025, 3, 20, 12, 0);
// Must stay below kToday, since constants in one file are initialised in the order they are
// defined and this one reads the other.
const DateTime kTodayMidnight = kToday.startOfLocalDay();

// Steps the calendar date instead of adding 24-hour blocks, so day(-1) is 19 March and day(1) is
// 21 March whatever the length of the days between. The tests rely on the result being the first
// instant of that day.
DateTime day(int offset)
{
    return DateTime::fromLocal(kToday.localDate().addDays(offset));
}

// Builds a task from the fields a test cares about. Id, title, list and creation time are
// overwritten whatever the caller passed, so two tasks made here differ only in the other fields.
// A test that needs another title has to go through copyWith.
TodoTask makeTask(TodoTask::Fields f = {})
{
    f.id = u"t1"_s;
    f.title = u"Task"_s;
    f.listId = u"smart_tasks"_s;
    f.createdAt = kTodayMidnight.addFixedDays(-10);
    return TodoTask(std::move(f));
}

using OptDate = std::optional<DateTime>;
} // namespace

Q_DECLARE_METATYPE(DateTime)
Q_DECLARE_METATYPE(OptDate)

class TstTodoTask : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void myDayMembership_data();
    void myDayMembership();
    void dismissalLastsOneDay();
    void overdue_data();
    void overdue();
    void reminderWindow_data();
    void reminderWindow();
    void deliveredReminderIsNotDueAgainUntilMoved();
    void copyKeepsIdentityAndClearFlagsWin();
    void copyRefreshesLowerCaseText();
    void copiesShareData();
    void completedStepsCount();
    void localDaySpansDstDays_data();
    void localDaySpansDstDays();
    void matcherFindsLowerCasedText();
    void lowerCaseIsQtsLowerCase_data();
    void lowerCaseIsQtsLowerCase();
    void everyFieldIsKept_data();
    void everyFieldIsKept();
};

// Keeps automatic inclusion and the final answer in separate columns, because a task can be added
// by hand without being auto-included, or be auto-included and still hidden by a dismissal.
void TstTodoTask::myDayMembership_data()
{
    QTest::addColumn<bool>("inMyDay");
    QTest::addColumn<OptDate>("dueDate");
    QTest::addColumn<bool>("isCompleted");
    QTest::addColumn<OptDate>("completedAt");
    QTest::addColumn<OptDate>("dismissedOn");
    QTest::addColumn<bool>("autoIncluded");
    QTest::addColumn<bool>("effective");

    // Qt Test checks the type of each streamed value against its column, so an absent date must be
    // a typed empty optional and a present one must be wrapped in OptDate.
    const OptDate none;
    QTest::addRow("nothing") << false << none << false << none << none << false << false;
    QTest::addRow("added today") << true << none << false << none << none << false << true;
    QTest::addRow("due today") << false << OptDate(day(0)) << false << none << none << true << true;
    // Completion does not take a task out on its due day, even with no completion time recorded.
    QTest::addRow("due today, completed") << false << OptDate(day(0)) << true << none << none << true << true;
    QTest::addRow("due yesterday, open")
        << false << OptDate(day(-1)) << false << none << none << true << true;
    QTest::addRow("due yesterday, completed yesterday")
        << false << OptDate(day(-1)) << true << OptDate(day(-1).addSecs(3600)) << none << false << false;
    // A completed task from an earlier day stays only if it was finished today. Finished at 11:59
    // on 20 March it is still in; finished at 01:00 on 19 March, as in the row above, it is out.
    // With no completion time, as in the row below, it is out as well.
    QTest::addRow("due yesterday, completed today")
        << false << OptDate(day(-1)) << true << OptDate(kToday.addSecs(-60)) << none << true << true;
    QTest::addRow("due yesterday, completed without date")
        << false << OptDate(day(-1)) << true << none << none << false << false;
    QTest::addRow("due tomorrow") << false << OptDate(day(1)) << false << none << none << false << false;
    QTest::addRow("due tomorrow, added") << true << OptDate(day(1)) << false << none << none << false << true;
    // The dismissal leaves automatic inclusion true and changes only the final answer.
    QTest::addRow("due today, dismissed today")
        << false << OptDate(day(0)) << false << none << OptDate(day(0)) << true << false;
    QTest::addRow("added, dismissed today")
        << true << none << false << none << OptDate(day(0)) << false << false;
    // Due on 17 March and dismissed on 19 March: the dismissal has lapsed by 20 March, so the task
    // is back.
    QTest::addRow("overdue, dismissed yesterday")
        << false << OptDate(day(-3)) << false << none << OptDate(day(-1)) << true << true;
    // A due date stored at 23:30 still counts by its local calendar day.
    QTest::addRow("due late this evening") << false << OptDate(kTodayMidnight.addSecs(23 * 3600 + 1800))
                                           << false << none << none << true << true;
}

void TstTodoTask::myDayMembership()
{
    QFETCH(bool, inMyDay);
    QFETCH(OptDate, dueDate);
    QFETCH(bool, isCompleted);
    QFETCH(OptDate, completedAt);
    QFETCH(OptDate, dismissedOn);
    QFETCH(bool, autoIncluded);
    QFETCH(bool, effective);

    const TodoTask task = makeTask({.isCompleted = isCompleted,
                                    .inMyDay = inMyDay,
                                    .dueDate = dueDate,
                                    .myDayDismissedOn = dismissedOn,
                                    .completedAt = completedAt});
    // kToday is noon while most rows hold midnights, so a comparison of instants instead of
    // calendar days would fail here.
    QCOMPARE(task.isAutoIncludedInMyDayOn(kToday), autoIncluded);
    QCOMPARE(task.isDismissedFromMyDayOn(kToday),
             dismissedOn.has_value() && dismissedOn->isSameLocalDay(kToday));
    QCOMPARE(task.isEffectiveInMyDay(kToday), effective);

    const LocalDay today = LocalDay::containing(kToday);
    // The overloads taking a LocalDay must agree with those taking an instant, so callers can work
    // out the day once and reuse it for many tasks.
    QCOMPARE(task.isAutoIncludedInMyDayOn(today), autoIncluded);
    QCOMPARE(task.isDismissedFromMyDayOn(today), task.isDismissedFromMyDayOn(kToday));
    QCOMPARE(task.isEffectiveInMyDay(today), effective);
}

void TstTodoTask::dismissalLastsOneDay()
{
    // The task stays flagged as added throughout; only the dismissal hides it. That is why it
    // returns by itself at the first instant of 21 March, with no further change to the task.
    const TodoTask task = makeTask({.inMyDay = true, .myDayDismissedOn = day(0)});
    QVERIFY(!task.isEffectiveInMyDay(kToday));
    QVERIFY(!task.isEffectiveInMyDay(kTodayMidnight));
    // The last microsecond of 20 March, which still belongs to the day of the dismissal.
    QVERIFY(!task.isEffectiveInMyDay(day(1).addMicros(-1)));
    QVERIFY(task.isEffectiveInMyDay(day(1)));
}

void TstTodoTask::overdue_data()
{
    QTest::addColumn<OptDate>("dueDate");
    QTest::addColumn<bool>("isCompleted");
    QTest::addColumn<bool>("overdue");
    QTest::addRow("no due date") << OptDate() << false << false;
    QTest::addRow("due yesterday") << OptDate(day(-1)) << false << true;
    QTest::addRow("due yesterday, completed") << OptDate(day(-1)) << true << false;
    // Due at midnight, this task is twelve hours past its instant at noon, yet it becomes overdue
    // only once the whole day has gone.
    QTest::addRow("due today") << OptDate(day(0)) << false << false;
    // Due at 23:59 on 19 March, just over twelve hours before kToday. It is overdue because the
    // date is earlier, not because a full 24 hours have passed.
    QTest::addRow("due last minute of yesterday") << OptDate(kTodayMidnight.addSecs(-60)) << false << true;
    QTest::addRow("due tomorrow") << OptDate(day(1)) << false << false;
}

void TstTodoTask::overdue()
{
    QFETCH(OptDate, dueDate);
    QFETCH(bool, isCompleted);
    QFETCH(bool, overdue);
    const TodoTask task = makeTask({.isCompleted = isCompleted, .dueDate = dueDate});
    QCOMPARE(task.isOverdueOn(kToday), overdue);
    QCOMPARE(task.isOverdueOn(LocalDay::containing(kToday)), overdue);
}

// The window opens at the start of the reminder's minute and closes 15 minutes later, both ends
// included. For a reminder at 10:00:40 that is 10:00:00 to 10:15:00.
void TstTodoTask::reminderWindow_data()
{
    QTest::addColumn<DateTime>("reminderAt");
    QTest::addColumn<DateTime>("now");
    QTest::addColumn<bool>("isCompleted");
    QTest::addColumn<bool>("due");

    const DateTime at1000_40 = DateTime::fromLocal(2025, 3, 20, 10, 0, 40);
    // At 10:00:05 the stored time is still 35 seconds ahead, but its minute has begun, so the
    // reminder is due.
    QTest::addRow("cut to the minute")
        << at1000_40 << DateTime::fromLocal(2025, 3, 20, 10, 0, 5) << false << true;
    QTest::addRow("exactly 15 minutes after")
        << at1000_40 << DateTime::fromLocal(2025, 3, 20, 10, 15) << false << true;
    // Counted from 10:00:40 the window would still be open here; counted from 10:00:00 it has just
    // closed.
    QTest::addRow("one microsecond past the window")
        << at1000_40 << DateTime::fromLocal(2025, 3, 20, 10, 15).addMicros(1) << false << false;
    QTest::addRow("before the minute")
        << at1000_40 << DateTime::fromLocal(2025, 3, 20, 9, 59, 59) << false << false;
    QTest::addRow("completed") << at1000_40 << DateTime::fromLocal(2025, 3, 20, 10, 1) << true << false;
}

void TstTodoTask::reminderWindow()
{
    QFETCH(DateTime, reminderAt);
    QFETCH(DateTime, now);
    QFETCH(bool, isCompleted);
    QFETCH(bool, due);
    QCOMPARE(makeTask({.isCompleted = isCompleted, .reminderAt = reminderAt}).isReminderDueAt(now), due);
    // Without a reminder time there is nothing to be due, whatever the moment or the completion
    // state.
    QVERIFY(!makeTask({.isCompleted = isCompleted}).isReminderDueAt(now));
}

void TstTodoTask::deliveredReminderIsNotDueAgainUntilMoved()
{
    const DateTime at1000 = DateTime::fromLocal(2025, 3, 20, 10, 0);
    const DateTime at1005 = DateTime::fromLocal(2025, 3, 20, 10, 5);
    const TodoTask delivered = makeTask({.reminderAt = at1000, .reminderNotifiedAt = at1000.addSecs(30)});
    // 10:01 lies inside the 15-minute window, so only the recorded notification keeps the reminder
    // from being due a second time.
    QVERIFY(!delivered.isReminderDueAt(at1000.addSecs(60)));

    // The change names just the new time and says nothing about the earlier notification. Even so,
    // the delivery at 10:00:30 must not silence the reminder at 10:05.
    const TodoTask moved = delivered.copyWith({.reminderAt = at1005});
    // One second early, at 10:04:59, is not yet due: moving a reminder must not make it fire at
    // once.
    QVERIFY(!moved.isReminderDueAt(at1005.addSecs(-1)));
    QVERIFY(moved.isReminderDueAt(at1005));
}

void TstTodoTask::copyKeepsIdentityAndClearFlagsWin()
{
    const TodoTask original = makeTask({.dueDate = day(1),
                                        .myDayDismissedOn = day(0),
                                        .completedAt = kToday,
                                        .reminderAt = kToday,
                                        .reminderNotifiedAt = kToday,
                                        .repeatRule = RepeatRule::weekly});
    // Each optional date gets both a new value and its clear flag in the same change. The flag
    // must win, so the order in which copyWith applies the two matters.
    const TodoTask cleared = original.copyWith({.title = u"New"_s,
                                                .dueDate = day(2),
                                                .myDayDismissedOn = day(2),
                                                .completedAt = day(2),
                                                .reminderAt = day(2),
                                                .reminderNotifiedAt = day(2),
                                                .clearDueDate = true,
                                                .clearMyDayDismissedOn = true,
                                                .clearCompletedAt = true,
                                                .clearReminder = true,
                                                .clearReminderNotifiedAt = true});
    QCOMPARE(cleared.id(), original.id());
    QCOMPARE(cleared.createdAt(), original.createdAt());
    // No rule is given in the change, so the weekly one has to carry over.
    QCOMPARE(cleared.repeatRule(), RepeatRule::weekly);
    QCOMPARE(cleared.title(), u"New"_s);
    QVERIFY(!cleared.dueDate());
    QVERIFY(!cleared.myDayDismissedOn());
    QVERIFY(!cleared.completedAt());
    QVERIFY(!cleared.reminderAt());
    QVERIFY(!cleared.reminderNotifiedAt());

    // With a single field changed, everything left out must keep its value, including dates that
    // are present.
    const TodoTask kept = original.copyWith({.isImportant = true});
    QVERIFY(kept.isImportant());
    QCOMPARE(kept.dueDate(), original.dueDate());
    QCOMPARE(kept.reminderNotifiedAt(), original.reminderNotifiedAt());
    QCOMPARE(kept.title(), original.title());
    // Copies share their data until one is changed, so this checks that copyWith did not write
    // into the original.
    QVERIFY(!original.isImportant());
}

// The lower-cased title and note are derived from the originals, so a copy must renew the one
// whose source changed and keep the other. Stale text here would make search miss or wrongly find
// a task.
void TstTodoTask::copyRefreshesLowerCaseText()
{
    const TodoTask task = makeTask({.note = u"Call ÅSA"_s});
    QCOMPARE(task.titleLower(), u"task"_s);
    QCOMPARE(task.noteLower(), u"call åsa"_s);
    const TodoTask retitled = task.copyWith({.title = u"Buy MILK"_s});
    QCOMPARE(retitled.titleLower(), u"buy milk"_s);
    QCOMPARE(retitled.noteLower(), u"call åsa"_s);
    QCOMPARE(retitled.copyWith({.note = u"NOTE"_s}).noteLower(), u"note"_s);
    // A change that touches neither text must not lose or reset the lower-cased title.
    QCOMPARE(retitled.copyWith({.inMyDay = true}).titleLower(), u"buy milk"_s);
}

void TstTodoTask::copiesShareData()
{
    const TodoTask task = makeTask({.note = u"n"_s});
    const TodoTask copy = task; // NOLINT(performance-unnecessary-copy-initialization)
    // Compares addresses, not contents: equal pointers mean both tasks refer to the very same
    // string object. This relies on title() and note() returning references.
    QCOMPARE(&copy.title(), &task.title());
    QList<TodoTask> many(3, task);
    // Filling a list copies the task three times, and the last element must still point at the
    // first task's note.
    QCOMPARE(&many.at(2).note(), &task.note());
}

void TstTodoTask::completedStepsCount()
{
    // The second step leaves out the completed argument and so counts as open; two of the three
    // remain.
    const TodoTask task = makeTask({.steps = {TaskStep(u"s1"_s, u"a"_s, true), TaskStep(u"s2"_s, u"b"_s),
                                              TaskStep(u"s3"_s, u"c"_s, true)}});
    QCOMPARE(task.completedStepsCount(), 2);
    QCOMPARE(makeTask().completedStepsCount(), 0);
}

// The two clock-change rows hold only where the local zone moves its clocks on 9 March and 2
// November 2025, as United States zones with daylight saving do.
void TstTodoTask::localDaySpansDstDays_data()
{
    QTest::addColumn<DateTime>("instant");
    QTest::addColumn<int>("hours");
    QTest::addRow("ordinary") << DateTime::fromLocal(2025, 3, 20, 0, 0) << 24;
    // Taken from the last microsecond of the day, after the change, so finding the start has to
    // cross the skipped hour.
    QTest::addRow("clocks forward") << DateTime::fromLocal(2025, 3, 9, 23, 59, 59, 999999) << 23;
    QTest::addRow("clocks back") << DateTime::fromLocal(2025, 11, 2, 12, 0) << 25;
}

void TstTodoTask::localDaySpansDstDays()
{
    QFETCH(DateTime, instant);
    QFETCH(int, hours);
    const LocalDay day = LocalDay::containing(instant);
    QCOMPARE(day.start(), instant.startOfLocalDay());
    // The length is measured in elapsed time: 23 hours are 82,800 seconds, against 86,400 on an
    // ordinary day. An end computed as start plus 24 hours would fail on both change days.
    QCOMPARE(day.start().microsTo(day.end()), hours * 3600 * DateTime::kMicrosPerSecond);
    // The day is half-open: its start belongs to it, its end already belongs to the next day.
    // Neighbouring days therefore neither overlap nor leave a gap.
    QVERIFY(day.contains(day.start()) && day.contains(instant) && !day.contains(day.end()));
    // isAfter asks whether the whole day lies after the instant, so it holds one microsecond
    // before the start and no longer at the start.
    QVERIFY(day.isAfter(day.start().addMicros(-1)) && !day.isAfter(day.start()));
    QCOMPARE(day.end().localDate(), instant.localDate().addDays(1));
    // A task due at the last instant of the day is due that day, not the next.
    const TodoTask dueLate = makeTask({.dueDate = day.end().addMicros(-1)});
    QVERIFY(dueLate.isAutoIncludedInMyDayOn(instant));
    // In the ordinary row this steps back from the end of 20 March to the last microsecond of 18
    // March, a day on which the task is not yet due and must not be included.
    QVERIFY(!dueLate.isAutoIncludedInMyDayOn(
        day.end().addMicros(-1).addFixedDays(-1).startOfLocalDay().addMicros(-1)));
    // One microsecond after its due time the task is overdue, since that microsecond crosses into
    // the next day.
    QVERIFY(dueLate.isOverdueOn(day.end()));
    // Probes both borders of the day from either side, plus the row's own instant. Using each as
    // due date and dismissal at once sends all three predicates through the same border, where the
    // two overloads would differ first.
    for (const DateTime &at :
         {day.start().addMicros(-1), day.start(), instant, day.end().addMicros(-1), day.end()}) {
        const TodoTask due = makeTask({.dueDate = at, .myDayDismissedOn = at});
        QCOMPARE(due.isAutoIncludedInMyDayOn(day), due.isAutoIncludedInMyDayOn(instant));
        QCOMPARE(due.isDismissedFromMyDayOn(day), due.isDismissedFromMyDayOn(instant));
        QCOMPARE(due.isOverdueOn(day), due.isOverdueOn(instant));
    }
}

void TstTodoTask::matcherFindsLowerCasedText()
{
    // The queries are written in lower case because they are compared with the lower-cased forms;
    // the accented capital shows that this reaches beyond ASCII.
    const TodoTask task = makeTask({.note = u"Ask ÉMILE about the Groceries"_s});
    QVERIFY(TextMatcher(u"émile"_s).matches(task.noteLower()));
    QVERIFY(TextMatcher(u"groc"_s).matches(task.noteLower()));
    QVERIFY(!TextMatcher(u"groc"_s).matches(task.titleLower()));
    QVERIFY(TextMatcher(u"task"_s).matches(task.titleLower()));
    QVERIFY(TextMatcher(QString()).matches(task.titleLower()));
}

void TstTodoTask::lowerCaseIsQtsLowerCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addRow("empty") << QString();
    QTest::addRow("already lower") << u"buy milk, 2 l"_s;
    QTest::addRow("ascii capitals") << u"Buy MILK at Zed's"_s;
    // These four signs sit directly beside A to Z and a to z in ASCII. A range test one too wide
    // would turn @ into a backtick and [ into {, since capitals and small letters are 32 apart.
    QTest::addRow("next to the capitals") << u"@[`{ AZ az"_s;
    // ASCII capitals come first and a non-ASCII one follows, so a conversion that begins with
    // plain ASCII must still get the later letter right.
    QTest::addRow("accent after ascii capitals") << u"Call ÅSA"_s;
    // Qt lowers this letter to an i followed by a combining dot, so the result is one code unit
    // longer than the input, nine instead of eight.
    QTest::addRow("dotted capital I") << u"İstanbul"_s;
    QTest::addRow("greek") << u"ΣΟΦΊΑ"_s;
    // The capital is stored as a surrogate pair and has a small form of its own, so both halves
    // must be converted together.
    QTest::addRow("outside the basic plane") << u"\U00010400 DESERET"_s;
    // 0xD801 is the first half of the pair in the row above, here with no second half. It must
    // pass through as Qt leaves it, and the letters after it must still be lowered.
    QTest::addRow("lone surrogate") << QString(QChar(0xD801)) + u"AB"_s;
}

// Lower-cased forms are what search compares against; they must be exactly Qt's.
void TstTodoTask::lowerCaseIsQtsLowerCase()
{
    QFETCH(QString, text);
    // The note goes in through the constructor and the title through copyWith, so one task covers
    // both ways of deriving the lower-cased text.
    const TodoTask task = makeTask({.note = text}).copyWith({.title = text});
    QCOMPARE(task.titleLower(), text.toLower());
    QCOMPARE(task.noteLower(), text.toLower());
    // Signatures must be taken from the lower-cased text, as that is what the matcher is given;
    // one made from the original capitals could rule out a real match.
    const TextSignature expected = TextSignature::of(text.toLower());
    QCOMPARE(task.titleSignature().bits[0], expected.bits[0]);
    QCOMPARE(task.titleSignature().bits[1], expected.bits[1]);
    QCOMPARE(task.noteSignature().bits[1], expected.bits[1]);
}

void TstTodoTask::everyFieldIsKept_data()
{
    QTest::addColumn<int>("field");
    // The position of a name is the case number in both switches of the test below, so a new field
    // needs an entry here and a matching case in each.
    const char *const names[] = {
        "completed", "important", "my day", "due",   "dismissed",        "completed at",        "reminder",
        "notified",  "repeat",    "note",   "steps", "due at the epoch", "due before the epoch"};
    for (int row = 0; row < int(std::size(names)); ++row)
        QTest::addRow("%s", names[row]) << row;
}

// Each field on its own comes back as given, and alone makes the task differ from one without it.
void TstTodoTask::everyFieldIsKept()
{
    QFETCH(int, field);
    TodoTask::Fields f;
    switch (field) {
    case 0:
        f.isCompleted = true;
        break;
    case 1:
        f.isImportant = true;
        break;
    case 2:
        f.inMyDay = true;
        break;
    case 3:
        f.dueDate = day(2);
        break;
    case 4:
        f.myDayDismissedOn = day(-1);
        break;
    case 5:
        // The odd seven microseconds show that the time is kept at full precision and not cut to
        // milliseconds or seconds.
        f.completedAt = kToday.addMicros(7);
        break;
    case 6:
        f.reminderAt = kToday.addSecs(600);
        break;
    case 7:
        f.reminderNotifiedAt = kToday.addSecs(-60);
        break;
    case 8:
        f.repeatRule = RepeatRule::monthly;
        break;
    case 9:
        f.note = u"n"_s;
        break;
    case 10:
        f.steps = {TaskStep(u"s1"_s, u"a"_s, true)};
        break;
    case 11:
        // Zero is a real date here, so it cannot double as the mark for a missing one; the check
        // against a plain task would fail. The next case asks the same of -1.
        f.dueDate = DateTime::fromMicrosSinceEpoch(0);
        break;
    case 12:
        f.dueDate = DateTime::fromMicrosSinceEpoch(-1);
        break;
    }
    const TodoTask plain = makeTask();
    const TodoTask task = makeTask(f);
    // makeTask replaces four fields, so the expected set takes those from the plain task and the
    // rest from what was asked for.
    TodoTask::Fields expected = f;
    expected.id = plain.id();
    expected.title = plain.title();
    expected.listId = plain.listId();
    expected.createdAt = plain.createdAt();
    QVERIFY(task.fields() == expected);
    QVERIFY(!(task == plain));
    // Taking the fields out and building a new task from them must lose nothing.
    QVERIFY(task == TodoTask(task.fields()));
    // An empty set of changes has to act as a plain copy, with absent entries read as keep and not
    // as clear.
    QVERIFY(task.copyWith({}).fields() == expected);

    // Taken away again, the task equals one that never had it, lower-cased texts included.
    TodoTask::Changes undo;
    switch (field) {
    case 0:
        undo.isCompleted = false;
        break;
    case 1:
        undo.isImportant = false;
        break;
    case 2:
        undo.inMyDay = false;
        break;
    case 4:
        undo.clearMyDayDismissedOn = true;
        break;
    case 5:
        undo.clearCompletedAt = true;
        break;
    case 6:
        undo.clearReminder = true;
        break;
    case 7:
        undo.clearReminderNotifiedAt = true;
        break;
    case 8:
        // This change set has no way to remove the rule, so the copy would still be monthly and
        // the comparisons below could not hold.
        return; // the repeat rule always carries over
    case 9:
        // An empty note given on purpose must replace the old one; only a note left out of the
        // change is kept. The empty step list below follows the same rule.
        undo.note = QString();
        break;
    case 10:
        undo.steps = QList<TaskStep>();
        break;
    default:
        // Covers the three rows that set a due date: the ordinary one, the epoch and the
        // microsecond before it.
        undo.clearDueDate = true;
    }
    const TodoTask undone = task.copyWith(undo);
    QVERIFY(undone == plain);
    // Equality is tried from both sides, since a comparison that looks only at the fields present
    // in one operand could pass in one direction and fail in the other.
    QVERIFY(plain == undone);
    QVERIFY(undone.fields() == plain.fields());
    // Derived texts and signatures are compared on their own, so a leftover shows even if equality
    // looks only at the fields. It matters most in the note row, where a stale "n" could remain.
    QCOMPARE(undone.noteLower(), plain.noteLower());
    QCOMPARE(undone.noteSignature().bits[0], plain.noteSignature().bits[0]);
    QCOMPARE(undone.noteSignature().bits[1], plain.noteSignature().bits[1]);
    QCOMPARE(undone.titleLower(), u"task"_s);
}

QTEST_GUILESS_MAIN(TstTodoTask)
#include "tst_todo_task.moc"
