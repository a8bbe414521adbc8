// The day rollover (midnight timer and resume) and demo mode, both driven by the manual clock.
#include "controller_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace fixture;
using namespace std::chrono_literals;

// Each test builds its own controller on a manual clock with startAt(), arms the rollover watcher
// if it needs one, moves time and then checks three things together: the changed() count,
// lastKnownDay() and the number of armed timers. Time moves in more than one way here. advance()
// lets timers come due, while setNow() and jumpWallClock() put the clock at another moment, as
// after a resume or a clock change.
class TstTodoControllerDay : public QObject
{
    Q_OBJECT

private:
    // Null until startAt() runs. c() and clock() dereference it unchecked, so startAt() has to be
    // the first call in a test.
    std::unique_ptr<ControllerOnClock> _env;
    TodoController &c() { return *_env->controller; }
    ManualClock &clock() { return *_env->clock; }
    // Called from the tests rather than from an init() slot because each scenario, and each data
    // row, needs its own starting moment.
    void startAt(DateTime now) { _env = std::make_unique<ControllerOnClock>(now); }

private Q_SLOTS:
    // Qt Test runs this after every test function and data row, even when a failed check has
    // returned early, so no armed timer carries over into the next one.
    void cleanup() { _env.reset(); }

    void firesOneSecondAfterMidnight()
    {
        startAt(DateTime::fromLocal(2025, 6, 18, 23, 59, 30));
        const DateTime tomorrow = DateTime::fromLocal(2025, 6, 19);
        // No folders and no lists, just one task due on the 19th. It is hidden on the 18th, so its
        // appearance shows that the visible tasks were worked out again for the new day.
        TodoControllerTestAccess::setWorkspace(c(), {}, {},
                                               {task(u"due"_s, u"Due tomorrow"_s, u"smart_tasks"_s,
                                                     clock().now(), [&](auto &f) { f.dueDate = tomorrow; })});
        c().startDayRolloverWatcher();
        QVERIFY(c().dayRolloverActive());
        QCOMPARE(clock().activeTimerCount(), 1);
        // 30 seconds remain until midnight and the watcher adds one more: 23:59:30 to 00:00:01 is
        // 31 seconds. The timer count checked just above ensures there is a deadline to
        // dereference.
        QCOMPARE(clock().now().microsTo(*clock().nextDeadline()), 31 * DateTime::kMicrosPerSecond);
        QVERIFY(c().visibleTasks().isEmpty());

        // Created after the setup, so only notifications caused by the clock are counted.
        QSignalSpy spy(&c(), &TodoController::changed);
        clock().advance(30s); // 00:00:00: the new day, but the timer waits one more second
        QCOMPARE(spy.count(), 0);
        clock().advance(1s);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(c().lastKnownDay(), tomorrow);
        QCOMPARE(idsOf(c().visibleTasks()), QStringList {u"due"_s});
        // Exactly one timer stays armed; the next notification comes one second after the next midnight.
        QCOMPARE(clock().activeTimerCount(), 1);
        clock().advance(std::chrono::microseconds(
            clock().now().microsTo(DateTime::fromLocal(2025, 6, 20, 0, 0, 0, 999000))));
        // The clock stands at 00:00:00.999 on the 20th, one millisecond before the second
        // deadline, so the count is still the one from the first midnight.
        QCOMPARE(spy.count(), 1);
        // Crosses 00:00:01 by one millisecond, which leaves room for a timer rounded up to a whole
        // millisecond.
        clock().advance(2ms);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(clock().activeTimerCount(), 1);
    }

    // The next midnight is found on the calendar, not 24 hours on.
    void nextMidnightFollowsTheCalendar_data()
    {
        QTest::addColumn<DateTime>("now");
        QTest::addColumn<DateTime>("deadline");
        QTest::newRow("month end") << DateTime::fromLocal(2025, 1, 31, 22, 0)
                                   << DateTime::fromLocal(2025, 2, 1, 0, 0, 1);
        QTest::newRow("year end") << DateTime::fromLocal(2025, 12, 31, 9, 15)
                                  << DateTime::fromLocal(2026, 1, 1, 0, 0, 1);
        QTest::newRow("leap day") << DateTime::fromLocal(2028, 2, 28, 23, 0)
                                  << DateTime::fromLocal(2028, 2, 29, 0, 0, 1);
        // Where clocks go forward on this date, the deadline is 22:59:56 away. Adding 24 hours
        // would land at 01:00:05 on the 10th, an hour late. In a zone without that change this is
        // an ordinary day and the row still holds.
        QTest::newRow("23-hour day") << DateTime::fromLocal(2025, 3, 9, 0, 0, 5)
                                     << DateTime::fromLocal(2025, 3, 10, 0, 0, 1);
        // Where clocks go back on this date, adding 24 hours would land at 23:00:05 on the same
        // day, before the new day has begun. The right wait is 24:59:56.
        QTest::newRow("25-hour day") << DateTime::fromLocal(2025, 11, 2, 0, 0, 5)
                                     << DateTime::fromLocal(2025, 11, 3, 0, 0, 1);
        // One microsecond past midnight already belongs to the 18th, so the target is the 19th.
        // The wait is 86,400,999,999 microseconds, not a whole number of milliseconds, so this row
        // also exercises the rounding.
        QTest::newRow("just after midnight")
            << DateTime::fromLocal(2025, 6, 18, 0, 0, 0, 1) << DateTime::fromLocal(2025, 6, 19, 0, 0, 1);
    }

    void nextMidnightFollowsTheCalendar()
    {
        QFETCH(DateTime, now);
        QFETCH(DateTime, deadline);
        startAt(now);
        c().startDayRolloverWatcher();
        QSignalSpy spy(&c(), &TodoController::changed);
        // Timers count whole milliseconds, rounded up so they never fire early.
        clock().advance(std::chrono::microseconds(now.microsTo(deadline.addMillis(-1))));
        QCOMPARE(spy.count(), 0);
        // Goes from one millisecond before the deadline to one after it, so the timer must fire
        // inside this step even when its wait was rounded up.
        clock().advance(2ms);
        QCOMPARE(spy.count(), 1);
        // The known day is kept as local midnight, so the deadline's 00:00:01 is reduced to its
        // date before comparing.
        QCOMPARE(c().lastKnownDay(), DateTime::fromLocal(deadline.localDate()));
        QCOMPARE(clock().activeTimerCount(), 1);
    }

    void dismissalEndsWithTheDay()
    {
        startAt(DateTime::fromLocal(2025, 6, 18, 21, 0));
        const DateTime today = DateTime::fromLocal(2025, 6, 18);
        TodoControllerTestAccess::setWorkspace(
            c(), {}, {}, {task(u"x"_s, u"Overdue"_s, u"smart_tasks"_s, clock().now(), [&](auto &f) {
                // Two days overdue, so the task would be visible on the 18th if it were not for
                // the dismissal on the next line.
                f.dueDate = today.addFixedDays(-2);
                f.myDayDismissedOn = today;
            })});
        c().startDayRolloverWatcher();
        QVERIFY(c().visibleTasks().isEmpty());
        // A task dismissed for today moves to the suggestions instead of disappearing.
        QCOMPARE(idsOf(c().myDaySuggestions()), QStringList {u"x"_s});
        // 21:00 plus three hours and one second is 00:00:01 on the 19th, exactly the rollover
        // deadline. The task itself is not edited: its dismissal date simply no longer matches the
        // current day.
        clock().advance(3h + 1s);
        QCOMPARE(idsOf(c().visibleTasks()), QStringList {u"x"_s});
        QVERIFY(c().myDaySuggestions().isEmpty());
    }

    void resumeRefreshesOnlyOnANewDay()
    {
        startAt(DateTime::fromLocal(2025, 6, 18, 8, 0));
        c().startDayRolloverWatcher();
        QSignalSpy spy(&c(), &TodoController::changed);

        clock().setNow(DateTime::fromLocal(2025, 6, 18, 22, 0)); // same day
        QVERIFY(!c().refreshForDayChange());
        QCOMPARE(spy.count(), 0);

        // Woken two days later, before any timer had a chance to fire.
        clock().setNow(DateTime::fromLocal(2025, 6, 20, 7, 0));
        // The result tells whether the day changed. Two days were skipped, yet there is a single
        // notification, because the known day goes straight to the 20th.
        QVERIFY(c().refreshForDayChange());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(c().lastKnownDay(), DateTime::fromLocal(2025, 6, 20));
        // The timer armed for the old day is replaced, not joined by a second one.
        QCOMPARE(clock().activeTimerCount(), 1);
        // The first call has stored the new day, so repeating it on the same day is a no-op.
        QVERIFY(!c().refreshForDayChange());
        QCOMPARE(spy.count(), 1);
    }

    // The wall clock set a day forward or back (or a suspend the timers did not count): the
    // day is re-checked within a minute, without waiting for the timer armed for the old day.
    void wallClockJumpIsNoticedWithinAMinute_data()
    {
        // Used both as the size of the jump and as the offset of the expected date: 18 + 1 gives
        // the 19th, 18 - 1 the 17th.
        QTest::addColumn<int>("days");
        QTest::newRow("forward") << 1;
        QTest::newRow("back") << -1;
    }

    void wallClockJumpIsNoticedWithinAMinute()
    {
        QFETCH(int, days);
        startAt(DateTime::fromLocal(2025, 6, 18, 10, 0));
        const DateTime dueTomorrow = DateTime::fromLocal(2025, 6, 19);
        TodoControllerTestAccess::setWorkspace(
            c(), {}, {}, {task(u"due"_s, u"Due tomorrow"_s, u"smart_tasks"_s, clock().now(), [&](auto &f) {
                f.dueDate = dueTomorrow;
            })});
        c().startDayRolloverWatcher();
        QSignalSpy spy(&c(), &TodoController::changed);
        clock().jumpWallClock(clock().now().addFixedDays(days));
        // The timer for the old day would need 14 hours and one second from 10:00, so a
        // notification within 60 seconds can only come from the periodic re-check.
        clock().advance(60s);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(c().lastKnownDay(), DateTime::fromLocal(2025, 6, 18 + days));
        // After the jump forward the task is due today and shows; after the jump back it is two
        // days away and stays hidden.
        QCOMPARE(c().visibleTasks().isEmpty(), days < 0);
        // Further re-checks on an unchanged day must stay silent, or the UI would be refreshed
        // every minute for nothing.
        clock().advance(10min);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(clock().activeTimerCount(), 1);
    }

    // A suspend over midnight on a system whose monotonic clock stops meanwhile: the wall clock
    // is on the next day at wake-up while the timer still has hours to go.
    void suspendOverMidnight()
    {
        startAt(DateTime::fromLocal(2025, 6, 18, 22, 0));
        c().startDayRolloverWatcher();
        QSignalSpy spy(&c(), &TodoController::changed);
        clock().jumpWallClock(DateTime::fromLocal(2025, 6, 19, 7, 30));
        // Two hours were left on the timer at 22:00, so one minute is enough only if the wall
        // clock itself is looked at again.
        clock().advance(60s);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(c().lastKnownDay(), DateTime::fromLocal(2025, 6, 19));
    }

    void withoutTheWatcherNoTimer()
    {
        startAt(DateTime::fromLocal(2025, 6, 18, 23, 0));
        clock().setNow(DateTime::fromLocal(2025, 6, 19, 1, 0));
        // The day check works without the watcher, but it must not arm a timer that nobody asked
        // for.
        QVERIFY(c().refreshForDayChange());
        QCOMPARE(clock().activeTimerCount(), 0);
    }

    void disposeStopsTheWatcher()
    {
        startAt(DateTime::fromLocal(2025, 6, 18, 23, 0));
        c().startDayRolloverWatcher();
        // Disposing has to cancel the armed timer too, otherwise it could still call into a
        // controller that has been shut down.
        c().dispose();
        QVERIFY(!c().dayRolloverActive());
        QCOMPARE(clock().activeTimerCount(), 0);
    }

    // --- Demo mode ------------------------------------------------------------------------------

    void demoModeReplacesTheSession()
    {
        startAt(DateTime::fromLocal(2025, 6, 18, 9, 0));
        TodoControllerTestAccess::signInWithRepository(c(), AppUser(u"u1"_s, u"Ada"_s, u"ada@example.org"_s));
        c().createFolder(u"Mine"_s);
        c().toggleDarkMode();
        c().setSortOption(TaskSortOption::dueDate);
        c().setSearchQuery(u"podcast"_s);
        c().toggleShowCompleted();
        TodoControllerTestAccess::recentSelfWrites(c()).insert(u"tasks:t1"_s, clock().now());
        TodoControllerTestAccess::setSyncStatus(c(), u"Offline"_s);
        // Confirms that there is something to discard; without it the check after entering demo
        // mode would pass trivially.
        QVERIFY(c().hasPendingChanges());
        QSignalSpy spy(&c(), &TodoController::changed);

        c().enterDemoMode();

        // The whole session is swapped under one notification, so listeners never see a mix of the
        // old data and the sample.
        QCOMPARE(spy.count(), 1);
        QVERIFY(c().isDemoMode() && !c().hasCurrentUser());
        QVERIFY(!c().hasPendingChanges() && c().recentSelfWrites().isEmpty());
        QVERIFY(!c().isOffline() && !c().requiresReauth());
        QVERIFY(!c().syncStatusMessage() && !c().authErrorMessage() && !c().accountDeletionError());
        // Nothing scheduled by the old session may stay armed, or it would run later against the
        // sample data.
        QCOMPARE(clock().activeTimerCount(), 0);
        QCOMPARE(c().folders().size(), 2);
        QCOMPARE(c().lists().size(), 13); // four smart lists and nine custom ones
        QCOMPARE(c().allTasks().size(), 19);
        QCOMPARE(c().selectedListId(), u"smart_my_day"_s);
        QVERIFY(!c().selectedTaskId());
        QCOMPARE(c().profileName(), u"Jordan Vale"_s);
        QCOMPARE(c().profileEmail(), u"Offline Demo Mode"_s);
        // Left as they were.
        QVERIFY(c().isDarkMode());
        QCOMPARE(c().sortOption(), TaskSortOption::dueDate);
        QCOMPARE(c().searchQuery(), u"podcast"_s);
        QVERIFY(!c().showCompleted());
    }

    void enteringDemoModeAgainRebuildsTheSample()
    {
        startAt(DateTime::fromLocal(2025, 6, 18, 9, 0));
        c().enterDemoMode();
        // These edits cover a removed task, a renamed list, a removed folder and a moved
        // selection, so that leftovers of any of them would show below.
        c().deleteTask(u"task_1"_s);
        c().renameList(u"list_books"_s, u"Books"_s);
        c().deleteFolder(u"fld_hobbies"_s);
        c().selectList(u"list_podcast"_s);

        clock().advance(24h);
        c().enterDemoMode();

        QCOMPARE(c().allTasks().size(), 19);
        QCOMPARE(c().folders().size(), 2);
        QCOMPARE(c().listById(u"list_books"_s)->title(), u"Reading List"_s);
        QCOMPARE(c().selectedListId(), u"smart_my_day"_s);
        // The sample's dates are relative to the moment of entry, not fixed: entering again at
        // 09:00 on the 19th makes task_1 due on the 19th, task_12 due on the 18th, and sets the
        // reminder of task_3 for 11:00.
        const DateTime newToday = DateTime::fromLocal(2025, 6, 19);
        QCOMPARE(c().taskById(u"task_1"_s)->dueDate(), newToday);
        QCOMPARE(c().taskById(u"task_12"_s)->dueDate(), newToday.addFixedDays(-1));
        QCOMPARE(c().taskById(u"task_3"_s)->reminderAt(), clock().now().addSecs(2 * 3600));
        QVERIFY(!c().hasPendingChanges());
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstTodoControllerDay)
#include "tst_todo_controller_day.moc"
