// The Linux reminder backend against a recording notification server on a private bus.
#include "core/async.h"
#include "core/manual_clock.h"
#include "failed_connect_log.h"
#include "private_session_bus.h"
#include "recording_notification_server.h"
#include "services/local_reminder_notification_backend.h"
#include "support/await.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using velkin::test::awaitResult;

// Drives the reminder backend through its public calls and checks what reaches a notification
// server that records every request. Each test gets a fresh private bus, manual clock and backend;
// the backend talks over one bus connection and the server answers on another, so calls and
// signals cross a real bus. Time moves only when a test moves the clock. Clicks travel back
// through the handler given to initialize() and collect in _taps. Tests that expect nothing to
// happen first make a round trip or send a marker notification, so silence is proved by order and
// not by waiting.
class TestLocalReminderNotificationBackend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void showImmediateSendsVelkinNotification();
    void schedulingFiresWhenClockReachesInstant_data();
    void schedulingFiresWhenClockReachesInstant();
    void schedulingIgnoresInstantNotInFuture_data();
    void schedulingIgnoresInstantNotInFuture();
    void reschedulingMovesReminder();
    void cancelStopsScheduledAndClosesShown();
    void cancelDuringShowClosesWhatOpens();
    void cancelAllStopsEverything();
    void cancelBeforeInitialisationDoesNothing();
    void tapReportsPayload_data();
    void tapReportsPayload();
    void tapOnDismissedOrForeignNotificationIsIgnored();
    void missingServiceFailsInitialisationUntilItAppears();
    void remindersArmedTogetherShareOneConnectAttempt_data();
    void remindersArmedTogetherShareOneConnectAttempt();
    void availabilityFollowsTheService();
    void dueReminderWhoseScheduledCopyFiredIsNotShownAgain();

private:
    void startServer();
    // Returns once the server has handled every call the backend sent before, and the
    // backend has handled every signal the server sent before.
    void roundTrip();
    // The expected list is every tap since init(), not only the new one.
    void tapAndWait(uint serverId, const QStringList &expectedTaps);
    // Gives the server's own id for the newest notification, which is unrelated to the reminder id
    // a test passes in; 0 when nothing was shown.
    uint lastServerId() const { return _server->shown.isEmpty() ? 0 : _server->shown.last().id; }

    // The backend is built on the clock and on a connection to this bus, so the bus must be made
    // first and go last; cleanup() spells that order out.
    std::unique_ptr<PrivateSessionBus> _bus;
    std::unique_ptr<RecordingNotificationServer> _server;
    std::unique_ptr<ManualClock> _clock;
    std::unique_ptr<LocalReminderNotificationBackend> _backend;
    // QDBusConnection has no default constructor; an empty name gives an unconnected placeholder
    // until init() assigns the real one.
    QDBusConnection _clientBus {QString()};
    QStringList _taps;
    // Goes up with each init() and is never reset, so connection names such as client3 and server3
    // differ between tests and data rows in one process.
    int _round = 0;
};

// Qt Test runs this before every test function and again for every data row, so no state carries
// over between rows.
void TestLocalReminderNotificationBackend::init()
{
    ++_round;
    _taps.clear();
    _bus = std::make_unique<PrivateSessionBus>();
    QString error;
    QVERIFY2(_bus->start(&error), qPrintable(error));
    _clientBus = _bus->connect(u"client%1"_s.arg(_round));
    QVERIFY(_clientBus.isConnected());
    // The clock stands at 09:50, ten minutes before the 10:00 instant used by the due reminder
    // test.
    _clock = std::make_unique<ManualClock>(DateTime::fromLocal(2025, 3, 9, 9, 50));
    _backend = std::make_unique<LocalReminderNotificationBackend>(_clientBus, *_clock, *_clock);
    // The name comes without the data row's tag, so the exception below covers every row of these
    // tests. Both must begin without a service and start it themselves when they want one.
    const QByteArray test = QTest::currentTestFunction();
    if (test != "missingServiceFailsInitialisationUntilItAppears"
        && test != "remindersArmedTogetherShareOneConnectAttempt")
        startServer();
}

// Tears down users before what they use: the backend goes while its clock, connection and bus
// still exist, and the bus goes last.
void TestLocalReminderNotificationBackend::cleanup()
{
    _backend.reset();
    _server.reset();
    _clock.reset();
    _clientBus = QDBusConnection(QString());
    _bus.reset();
}

// Registers the service on its own connection to the same bus. Called by init(), or later by a
// test that needs the service to appear while the backend already exists.
void TestLocalReminderNotificationBackend::startServer()
{
    _server = std::make_unique<RecordingNotificationServer>();
    QVERIFY(_server->registerOn(_bus->connect(u"server%1"_s.arg(_round))));
}

void TestLocalReminderNotificationBackend::roundTrip()
{
    // A harmless query serves as the probe. Tests that compare the server's calls after a round
    // trip rely on it not being listed there.
    const QDBusMessage probe = QDBusMessage::createMethodCall(
        u"org.freedesktop.Notifications"_s, u"/org/freedesktop/Notifications"_s,
        u"org.freedesktop.Notifications"_s, u"GetServerInformation"_s);
    // Sent on the backend's own connection, because D-Bus keeps the order of messages between two
    // peers: the answer to this call comes after the server has taken all earlier ones.
    QDBusPendingCallWatcher watcher(_clientBus.asyncCall(probe));
    QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
    QVERIFY(finished.wait());
    // Work queued as posted events may still be waiting when the answer arrives; this runs it
    // before the test looks at the result.
    QCoreApplication::sendPostedEvents();
}

// The click arrives as a bus signal, so the comparison is retried while events run. It covers the
// whole list, so an extra or misplaced tap fails too.
void TestLocalReminderNotificationBackend::tapAndWait(uint serverId, const QStringList &expectedTaps)
{
    _server->invokeAction(serverId, u"default"_s);
    QTRY_COMPARE(_taps, expectedTaps);
}

void TestLocalReminderNotificationBackend::showImmediateSendsVelkinNotification()
{
    // No initialize() came before: the first show connects by itself, which is why GetCapabilities
    // precedes Notify in the recorded calls.
    QVERIFY(awaitResult(_backend->showImmediate(u"Buy milk"_s, u"Reminder • Groceries"_s, 42, u"t1"_s)).ok());

    QVERIFY(_backend->isInitialized());
    QCOMPARE(_server->calls, (QStringList {u"GetCapabilities"_s, u"Notify"_s}));
    QCOMPARE(_server->shown.size(), 1);
    const auto &first = _server->shown.first();
    QCOMPARE(first.appName, u"Velkin"_s);
    QCOMPARE(first.summary, u"Buy milk"_s);
    QCOMPARE(first.body, u"Reminder • Groceries"_s);
    // In the notification protocol a replaced id of 0 asks for a new notification.
    QCOMPARE(first.replacesId, 0u);
    QCOMPARE(first.actions.value(0), u"default"_s);
    // Actions are a flat list of key and label pairs, so two entries make one action. The key
    // "default" stands for a click on the notification itself.
    QCOMPARE(first.actions.size(), 2);

    // The same id again replaces the notification on screen instead of adding one.
    QVERIFY(
        awaitResult(_backend->showImmediate(u"Buy oat milk"_s, u"Reminder • Groceries"_s, 42, u"t1"_s)).ok());
    // The shown list grows with each accepted Notify while open holds what is on screen, hence two
    // against one.
    QCOMPARE(_server->shown.size(), 2);
    QCOMPARE(_server->shown.last().replacesId, first.id);
    QCOMPARE(_server->open.size(), 1);
}

void TestLocalReminderNotificationBackend::schedulingFiresWhenClockReachesInstant_data()
{
    // Forty days are 3,456,000,000 ms, more than the 2,147,483,647 a 32-bit int can hold, so that
    // row needs the wait to be split up.
    QTest::addColumn<qint64>("leadSeconds");
    QTest::newRow("in ten minutes") << qint64(10 * 60);
    // Longer than a single timer can wait.
    QTest::newRow("in forty days") << qint64(40 * 86400);
}

void TestLocalReminderNotificationBackend::schedulingFiresWhenClockReachesInstant()
{
    QFETCH(qint64, leadSeconds);
    QVERIFY(
        awaitResult(_backend->initialize([this](const QString &payload) { _taps.append(payload); })).ok());
    const DateTime due = _clock->now().addSecs(leadSeconds);
    QVERIFY(awaitResult(_backend->schedule(u"Call mum"_s, u"Reminder • Tasks"_s, 7, due, u"t7"_s)).ok());
    QCOMPARE(_backend->scheduledCount(), 1);

    // Stops one second short of the instant, at 599 s for the ten minute row; the round trip then
    // shows that no early Notify is on its way.
    _clock->advance(std::chrono::seconds(leadSeconds - 1));
    roundTrip();
    QVERIFY(_server->shown.isEmpty());

    _clock->advance(1s);
    // Firing starts an asynchronous Notify, so the result is polled for and not read at once.
    QTRY_COMPARE(_server->shown.size(), 1);
    QCOMPARE(_server->shown.first().summary, u"Call mum"_s);
    QCOMPARE(_server->shown.first().body, u"Reminder • Tasks"_s);
    QCOMPARE(_backend->scheduledCount(), 0);

    // Fired once: nothing more follows.
    _clock->advance(24h);
    // A whole day later the count must still be one, and the round trip would bring in any second
    // Notify.
    roundTrip();
    QCOMPARE(_server->shown.size(), 1);

    // And a click on it reports its task.
    tapAndWait(lastServerId(), {u"t7"_s});
}

void TestLocalReminderNotificationBackend::schedulingIgnoresInstantNotInFuture_data()
{
    QTest::addColumn<qint64>("offsetSeconds");
    // An offset of 0 is the boundary: an instant equal to the current time already counts as past.
    QTest::newRow("now") << qint64(0);
    QTest::newRow("a minute ago") << qint64(-60);
}

void TestLocalReminderNotificationBackend::schedulingIgnoresInstantNotInFuture()
{
    QFETCH(qint64, offsetSeconds);
    const DateTime when = _clock->now().addSecs(offsetSeconds);
    // The call still reports success; only the empty schedule shows that the reminder was dropped.
    QVERIFY(awaitResult(_backend->schedule(u"Late"_s, u"Reminder • Tasks"_s, 3, when, u"t3"_s)).ok());

    QCOMPARE(_backend->scheduledCount(), 0);
    QCOMPARE(_clock->activeTimerCount(), 0);
    _clock->advance(1h);
    roundTrip();
    // Not even GetCapabilities was sent, so a past instant does not cause a connection.
    QVERIFY(_server->calls.isEmpty());
}

// Both calls use id 5, so the second replaces the first. At 600 s nothing may appear; at 1200 s
// the new text must.
void TestLocalReminderNotificationBackend::reschedulingMovesReminder()
{
    const DateTime start = _clock->now();
    QVERIFY(awaitResult(_backend->schedule(u"Old"_s, u"b"_s, 5, start.addSecs(600), u"t5"_s)).ok());
    QVERIFY(awaitResult(_backend->schedule(u"New"_s, u"b"_s, 5, start.addSecs(1200), u"t5"_s)).ok());
    QCOMPARE(_backend->scheduledCount(), 1);

    _clock->advance(10min);
    roundTrip();
    QVERIFY(_server->shown.isEmpty());
    _clock->advance(10min);
    QTRY_COMPARE(_server->shown.size(), 1);
    QCOMPARE(_server->shown.first().summary, u"New"_s);
}

void TestLocalReminderNotificationBackend::cancelStopsScheduledAndClosesShown()
{
    QVERIFY(awaitResult(_backend->showImmediate(u"Shown"_s, u"b"_s, 1, u"t1"_s)).ok());
    const uint shownId = lastServerId();
    QVERIFY(awaitResult(_backend->schedule(u"Later"_s, u"b"_s, 2, _clock->now().addSecs(600), u"t2"_s)).ok());

    QVERIFY(awaitResult(_backend->cancel(1)).ok());
    // The backend has to translate reminder id 1 into the id the server gave out. The request is
    // already recorded when cancel() finishes, so no retry is needed.
    QCOMPARE(_server->closeRequests, (QList<uint> {shownId}));
    QVERIFY(awaitResult(_backend->cancel(2)).ok());
    QCOMPARE(_backend->scheduledCount(), 0);

    _clock->advance(1h);
    roundTrip();
    QCOMPARE(_server->shown.size(), 1);
    // Already gone: a second cancel has nothing to close.
    QVERIFY(awaitResult(_backend->cancel(1)).ok());
    QCOMPARE(_server->closeRequests.size(), 1);
}

void TestLocalReminderNotificationBackend::cancelDuringShowClosesWhatOpens()
{
    // Needed first, since cancel() on a backend that has not connected does nothing and the race
    // would not be tested.
    QVERIFY(awaitResult(_backend->initialize()).ok());
    // The show is still waiting for the server's answer when the cancel comes.
    velkin::startDetached(_backend->showImmediate(u"Racing"_s, u"b"_s, 9, u"t9"_s));
    QVERIFY(awaitResult(_backend->cancel(9)).ok());

    // The close can only name a notification whose server id is known, so it may follow after
    // cancel() has returned; hence the retry.
    QTRY_COMPARE(_server->closeRequests.size(), 1);
    QCOMPARE(_server->closeRequests.first(), lastServerId());
    QVERIFY(_server->open.isEmpty());
}

void TestLocalReminderNotificationBackend::cancelAllStopsEverything()
{
    QVERIFY(awaitResult(_backend->showImmediate(u"One"_s, u"b"_s, 1, u"t1"_s)).ok());
    QVERIFY(awaitResult(_backend->showImmediate(u"Two"_s, u"b"_s, 2, u"t2"_s)).ok());
    QVERIFY(awaitResult(_backend->schedule(u"Three"_s, u"b"_s, 3, _clock->now().addSecs(60), u"t3"_s)).ok());

    QVERIFY(awaitResult(_backend->cancelAll()).ok());
    QVERIFY(_server->open.isEmpty());
    // Two close requests for three reminders: the third was only scheduled and had nothing on
    // screen.
    QCOMPARE(_server->closeRequests.size(), 2);
    QCOMPARE(_backend->scheduledCount(), 0);

    // Well past the third reminder's 60 s, so a timer left behind would show up as a third
    // notification.
    _clock->advance(1h);
    roundTrip();
    QCOMPARE(_server->shown.size(), 2);
}

void TestLocalReminderNotificationBackend::cancelBeforeInitialisationDoesNothing()
{
    QVERIFY(awaitResult(_backend->cancel(1)).ok());
    QVERIFY(awaitResult(_backend->cancelAll()).ok());
    // Any message the two cancels had sent would reach the server before this returns, which makes
    // the empty call list below conclusive.
    roundTrip();
    QVERIFY(!_backend->isInitialized());
    QVERIFY(_server->calls.isEmpty());
}

void TestLocalReminderNotificationBackend::tapReportsPayload_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("expectedTaps");
    QTest::newRow("click") << u"t1"_s << u"default"_s << QStringList {u"t1"_s};
    QTest::newRow("click, payload padded") << u"  t1 \n"_s << u"default"_s << QStringList {u"t1"_s};
    QTest::newRow("click, payload blank") << u"   "_s << u"default"_s << QStringList {};
    QTest::newRow("other action") << u"t1"_s << u"snooze"_s << QStringList {};
}

void TestLocalReminderNotificationBackend::tapReportsPayload()
{
    QFETCH(QString, payload);
    QFETCH(QString, action);
    QFETCH(QStringList, expectedTaps);
    QVERIFY(awaitResult(_backend->initialize([this](const QString &p) { _taps.append(p); })).ok());
    QVERIFY(awaitResult(_backend->showImmediate(u"Task"_s, u"b"_s, 1, payload)).ok());
    // Not waited for here, because some rows expect no tap at all.
    _server->invokeAction(lastServerId(), action);

    // A later click on another notification shows the first signal has been handled.
    QVERIFY(awaitResult(_backend->showImmediate(u"Marker"_s, u"b"_s, 2, u"marker"_s)).ok());
    // Signals from one sender arrive in order, so once the marker is in, the first click has been
    // dealt with. For the "other action" row the list must be just the marker.
    tapAndWait(lastServerId(), expectedTaps + QStringList {u"marker"_s});
}

void TestLocalReminderNotificationBackend::tapOnDismissedOrForeignNotificationIsIgnored()
{
    QVERIFY(awaitResult(_backend->initialize([this](const QString &p) { _taps.append(p); })).ok());
    QVERIFY(awaitResult(_backend->showImmediate(u"Dismissed"_s, u"b"_s, 1, u"t1"_s)).ok());
    const uint dismissedId = lastServerId();
    _server->dismiss(dismissedId);
    _server->invokeAction(dismissedId, u"default"_s);
    // The signal goes to every listener on the bus, so the backend must ignore ids it did not open
    // itself.
    _server->invokeAction(dismissedId + 100, u"default"_s); // another application's notification

    QVERIFY(awaitResult(_backend->showImmediate(u"Marker"_s, u"b"_s, 2, u"marker"_s)).ok());
    tapAndWait(lastServerId(), {u"marker"_s});

    // Forgotten once dismissed: cancelling it asks the server for nothing.
    QVERIFY(awaitResult(_backend->cancel(1)).ok());
    QVERIFY(_server->closeRequests.isEmpty());
}

void TestLocalReminderNotificationBackend::missingServiceFailsInitialisationUntilItAppears()
{
    // A missing service is not an error to the caller: the call succeeds, and only isInitialized()
    // tells that no connection was made.
    QVERIFY(awaitResult(_backend->initialize([this](const QString &p) { _taps.append(p); })).ok());
    QVERIFY(!_backend->isInitialized());
    QVERIFY(awaitResult(_backend->showImmediate(u"Lost"_s, u"b"_s, 1, u"t1"_s)).ok());
    QVERIFY(!_backend->isInitialized());
    const DateTime later = _clock->now().addSecs(600);
    QVERIFY(awaitResult(_backend->schedule(u"Lost"_s, u"b"_s, 2, later, u"t2"_s)).ok());
    // A reminder armed while the service is missing is dropped, not kept for later.
    QCOMPARE(_backend->scheduledCount(), 0);

    startServer();
    QVERIFY(awaitResult(_backend->showImmediate(u"Found"_s, u"b"_s, 1, u"t1"_s)).ok());
    QVERIFY(_backend->isInitialized());
    QCOMPARE(_server->calls, (QStringList {u"GetCapabilities"_s, u"Notify"_s}));
    // The first notification recorded is the new one, so the lost ones were not sent again after
    // the service appeared.
    QCOMPARE(_server->shown.first().summary, u"Found"_s);

    // The click handler given to the failed attempt still receives clicks.
    tapAndWait(lastServerId(), {u"t1"_s});
}

void TestLocalReminderNotificationBackend::remindersArmedTogetherShareOneConnectAttempt_data()
{
    QTest::addColumn<bool>("busUp");
    QTest::addColumn<bool>("serviceRuns");
    QTest::newRow("service runs") << true << true;
    QTest::newRow("no service") << true << false;
    // A desktop or container without a session bus: the attempt fails before any call is made.
    QTest::newRow("no bus") << false << false;
}

// The start arms every reminder of the workspace in one go, right behind the watcher's own
// initialisation and before the service has answered: they all wait for one connection attempt,
// and each ends (scheduled or not) when it ends.
void TestLocalReminderNotificationBackend::remindersArmedTogetherShareOneConnectAttempt()
{
    QFETCH(bool, busUp);
    QFETCH(bool, serviceRuns);
    if (serviceRuns)
        startServer();
    // Replaces the backend from init() with one whose connection was never up.
    if (!busUp)
        _backend = std::make_unique<LocalReminderNotificationBackend>(
            _bus->connectNowhere(u"nowhere%1"_s.arg(_round)), *_clock, *_clock);
    // Created before anything is armed, so that its count includes the first attempt.
    const FailedConnectLog failedAttempts;
    const DateTime later = _clock->now().addSecs(600);
    constexpr int kReminders = 20;
    // QCoro tasks start running when called, so holding them here puts all 21 in flight before the
    // first is awaited. Awaiting each in turn would let the first attempt end before the second
    // call began.
    std::vector<QCoro::Task<>> arming;
    arming.push_back(_backend->initialize([this](const QString &p) { _taps.append(p); }));
    for (int id = 1; id <= kReminders; ++id)
        arming.push_back(_backend->schedule(u"Task %1"_s.arg(id), u"b"_s, id, later, u"t%1"_s.arg(id)));
    for (QCoro::Task<> &task : arming)
        QVERIFY(awaitResult(std::move(task)).ok());
    QCOMPARE(_backend->isInitialized(), serviceRuns);
    QCOMPARE(_backend->canShowNotifications(), serviceRuns);
    QCOMPARE(_backend->scheduledCount(), serviceRuns ? kReminders : 0);
    if (serviceRuns) {
        // One GetCapabilities for 21 callers proves that they shared the attempt.
        QCOMPARE(_server->calls, QStringList {u"GetCapabilities"_s});
        QCOMPARE(failedAttempts.count(), 0);
        return;
    }
    // One failure for 21 callers, and still one after the later calls below: with the bus up they
    // succeed, and without it they do not try again.
    QCOMPARE(failedAttempts.count(), 1);

    // A service missing from a bus that is up may start later: a reminder armed once it is there
    // connects. A connection that is not up never comes up, so nothing asks again.
    startServer();
    QVERIFY(awaitResult(_backend->schedule(u"Later"_s, u"b"_s, 99, later, u"t99"_s)).ok());
    QVERIFY(awaitResult(_backend->showImmediate(u"Now"_s, u"b"_s, 98, u"t98"_s)).ok());
    QCOMPARE(_backend->isInitialized(), busUp);
    QCOMPARE(_backend->canShowNotifications(), busUp);
    // Only reminder 99 can be waiting: the first 20 were dropped with the failed attempt, and 98
    // was shown at once.
    QCOMPARE(_backend->scheduledCount(), busUp ? 1 : 0);
    QCOMPARE(failedAttempts.count(), 1);
    if (busUp)
        QCOMPARE(_server->calls, (QStringList {u"GetCapabilities"_s, u"Notify"_s}));
}

// Whether notifications reach the user is reported as it changes: not at all while the service
// is missing or refuses, again once one is shown.
void TestLocalReminderNotificationBackend::availabilityFollowsTheService()
{
    int reports = 0;
    _backend->setAvailabilityCallback([&] { ++reports; });
    // Before any attempt the answer is yes; it turns to no only after a failure.
    QVERIFY(_backend->canShowNotifications());

    _server->refuseNotify = true;
    QVERIFY(awaitResult(_backend->showImmediate(u"Refused"_s, u"b"_s, 1, u"t1"_s)).ok());
    // A refused Notify does not undo the connection, so the two states are checked apart.
    QVERIFY(_backend->isInitialized());
    QVERIFY(!_backend->canShowNotifications());
    QCOMPARE(reports, 1);
    QVERIFY(awaitResult(_backend->showImmediate(u"Refused"_s, u"b"_s, 1, u"t1"_s)).ok());
    // A second refusal changes nothing and so is not reported; the callback runs on changes only.
    QCOMPARE(reports, 1);

    _server->refuseNotify = false;
    QVERIFY(awaitResult(_backend->showImmediate(u"Shown"_s, u"b"_s, 1, u"t1"_s)).ok());
    QVERIFY(_backend->canShowNotifications());
    QCOMPARE(reports, 2);
    QCOMPARE(_server->shown.size(), 1);

    // The service goes away: the next start finds nothing to connect to.
    LocalReminderNotificationBackend fresh(_bus->connect(u"fresh%1"_s.arg(_round)), *_clock, *_clock);
    int freshReports = 0;
    fresh.setAvailabilityCallback([&] { ++freshReports; });
    // Removes the service before the second backend has tried to connect, so its first attempt
    // fails and gives its first report.
    _server.reset();
    QVERIFY(awaitResult(fresh.initialize()).ok());
    QVERIFY(!fresh.canShowNotifications());
    QCOMPARE(freshReports, 1);
}

// The scheduled copy fired at the minute; the in-app check's due reminder for the same instant
// shows nothing more. For another instant, or with no copy fired, it is shown (and replaces a
// copy still waiting).
void TestLocalReminderNotificationBackend::dueReminderWhoseScheduledCopyFiredIsNotShownAgain()
{
    const DateTime ten = DateTime::fromLocal(2025, 3, 9, 10, 0);
    QVERIFY(awaitResult(_backend->schedule(u"Milk"_s, u"b"_s, 1, ten, u"t1"_s)).ok());
    // Advances by exactly 600,000,000 microseconds from 09:50, so the copy fires at 10:00 itself.
    _clock->advance(std::chrono::microseconds(_clock->now().microsTo(ten)));
    // Same id and same instant as the copy that just fired, which is what makes it a repeat. The
    // count stays at one.
    QVERIFY(awaitResult(_backend->showDue(u"Milk"_s, u"b"_s, 1, ten, u"t1"_s)).ok());
    roundTrip();
    QCOMPARE(_server->shown.size(), 1);
    QCOMPARE(_server->open.size(), 1);

    // Moved to 10:05, then due while the copy still waits: shown once, the copy dropped.
    QVERIFY(awaitResult(_backend->schedule(u"Milk"_s, u"b"_s, 1, ten.addSecs(300), u"t1"_s)).ok());
    // Moves the time without running the timers, so the copy for 10:05 is due but has not fired
    // when showDue() comes.
    _clock->setNow(ten.addSecs(300));
    QVERIFY(awaitResult(_backend->showDue(u"Milk"_s, u"b"_s, 1, ten.addSecs(300), u"t1"_s)).ok());
    QCOMPARE(_backend->scheduledCount(), 0);
    // Runs whatever timers are due now; had the copy survived, it would add a third notification
    // here.
    _clock->fireDue();
    roundTrip();
    QCOMPARE(_server->shown.size(), 2);
    // The new one took the place of the first on screen.
    QCOMPARE(_server->shown.last().replacesId, _server->shown.first().id);
    QCOMPARE(_server->open.size(), 1);
}

// Runs the tests under a QCoreApplication: D-Bus and the retrying checks need an event loop, but
// no display.
QTEST_GUILESS_MAIN(TestLocalReminderNotificationBackend)
#include "tst_local_reminder_notification_backend.moc"
