// One reminder end to end: the controller with its own D-Bus backend on a private session bus of
// the test's, with a recording notification server. A due reminder becomes a Notify call, and a
// click on it (ActionInvoked "default") opens the task.
#include "controller_fixture.h"
#include "private_session_bus.h"
#include "recording_notification_server.h"
#include "services/local_reminder_notification_backend.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace fixture;
using namespace std::chrono_literals;

class TstTodoControllerRemindersDbus : public QObject
{
    Q_OBJECT

private:
    // Returns once the server has handled every call sent before, and the backend every signal
    // the server sent before.
    void roundTrip(QDBusConnection &bus)
    {
        const QDBusMessage probe = QDBusMessage::createMethodCall(
            u"org.freedesktop.Notifications"_s, u"/org/freedesktop/Notifications"_s,
            u"org.freedesktop.Notifications"_s, u"GetServerInformation"_s);
        QDBusPendingCallWatcher watcher(bus.asyncCall(probe));
        QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
        QVERIFY(finished.wait());
        QCoreApplication::sendPostedEvents();
    }

private Q_SLOTS:
    void dueReminderIsShownAndItsClickOpensTheTask()
    {
        PrivateSessionBus bus;
        QString error;
        QVERIFY2(bus.start(&error), qPrintable(error));
        // The controller makes its backend on "the session bus": this one.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
        RecordingNotificationServer server;
        QVERIFY(server.registerOn(bus.connect(u"server"_s)));
        QDBusConnection clientBus = QDBusConnection::sessionBus();
        QVERIFY(clientBus.isConnected());

        const DateTime ten = DateTime::fromLocal(2025, 6, 18, 10, 0);
        ManualClock clock(ten.addSecs(-90));
        TodoController c(ControllerServices {&clock, &clock});
        auto *made = dynamic_cast<LocalReminderNotificationBackend *>(&c.reminderBackend());
        QVERIFY(made);
        LocalReminderNotificationBackend &backend = *made;
        TodoControllerTestAccess::setWorkspace(
            c, {}, {customList(u"l1"_s, u"Groceries"_s)},
            {task(u"r"_s, u"Buy milk"_s, u"l1"_s, ten.addFixedDays(-1), [&](auto &f) { f.reminderAt = ten; }),
             task(u"other"_s, u"Other"_s, u"l1"_s, ten.addFixedDays(-1))});

        c.startReminderWatcher();
        QTRY_VERIFY(backend.isInitialized());
        // The start-up resync hands the future reminder to the backend's own schedule.
        QTRY_COMPARE(backend.scheduledCount(), 1);
        roundTrip(clientBus);
        QVERIFY(server.shown.isEmpty());

        clock.advance(89s);
        roundTrip(clientBus);
        QVERIFY(server.shown.isEmpty());
        QCOMPARE(c.reminderAlertToken(), 0);

        clock.advance(1s);
        QTRY_COMPARE(c.reminderAlertToken(), 1);
        roundTrip(clientBus);
        QCOMPARE(c.taskById(u"r"_s)->reminderNotifiedAt(), ten);
        QCOMPARE(backend.scheduledCount(), 0);
        // Exactly one notification stays on screen, whichever of the scheduled copy and the
        // check's own got there first.
        QCOMPARE(server.open.size(), 1);
        const uint openId = *server.open.cbegin();
        const auto shown = std::find_if(server.shown.cbegin(), server.shown.cend(),
                                        [&](const auto &s) { return s.id == openId; });
        QVERIFY(shown != server.shown.cend());
        QCOMPARE(shown->appName, u"Velkin"_s);
        QCOMPARE(shown->summary, u"Buy milk"_s);
        QCOMPARE(shown->body, u"Reminder • Groceries"_s);
        QVERIFY(shown->actions.contains(u"default"_s));

        // A minute later nothing more arrives.
        const qsizetype notifyCount = server.shown.size();
        clock.advance(1min);
        roundTrip(clientBus);
        QCOMPARE(server.shown.size(), notifyCount);

        c.selectList(u"smart_important"_s);
        c.setSearchQuery(u"milk"_s);
        server.invokeAction(openId, u"default"_s);
        QTRY_COMPARE(c.pendingOpenRequestToken(), 1);
        QCOMPARE(c.selectedListId(), u"l1"_s);
        QCOMPARE(c.selectedTaskId(), std::optional(u"r"_s));
        QCOMPARE(c.searchQuery(), QString());
        QCOMPARE(c.showListRequestToken(), 1);
        QCOMPARE(c.consumePendingOpenTaskId(), std::optional(u"r"_s));
        QVERIFY(!c.reminderAlertTask());
    }
};

QTEST_GUILESS_MAIN(TstTodoControllerRemindersDbus)
#include "tst_todo_controller_reminders_dbus.moc"
