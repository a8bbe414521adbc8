// The real app started on a large offline cache: a reminder in the cache reaches the desktop's
// notification service, however the cache decode and the service's first answer interleave.
// Runs the velkin binary offscreen on a private session bus with a recording notification server,
// with its own data directory (the cache of the last run) and a backend address nobody listens on,
// so the session check finds it offline and the cached workspace stays.
#include "app_process_home.h"
#include "core/clock.h"
#include "models/app_user.h"
#include "private_session_bus.h"
#include "recording_notification_server.h"
#include "services/cached_workspace_state.h"

#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTaskCount = 5000;
// Generous: only a broken app waits this long. The reminder is due at start, so a working app
// shows it within seconds of installing the cache. (A failing wait takes three times as long:
// Qt's retrying checks look on to report when the condition would have held.)
constexpr int kSafetyTimeoutMs = 20000;

const QString kDueTitle = u"Call the plumber back"_s;

// A loopback port that was free a moment ago and has no listener now.
quint16 closedLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// kTaskCount tasks in one list: most without a reminder, every tenth with one days ahead, every
// fiftieth with one missed an hour ago (too late to show), and one due a minute or two ago. Due
// rather than a minute ahead: it takes the same road (nothing is armed unless the install of the
// cache arms it), and the test needs seconds of the app's own clock instead of a minute; the
// minute itself is the manual-clock tests' business.
CachedWorkspaceState largeCache(const DateTime &now)
{
    CachedWorkspaceState::Fields f;
    f.user = AppUser(u"u_startup"_s, u"Robin Example"_s, u"robin@example.org"_s);
    f.customLists = {TodoList({.id = u"l_home"_s, .title = u"Home"_s, .themeId = ScenicThemeId::alpineDawn})};
    f.tasks.reserve(kTaskCount);
    for (int i = 0; i < kTaskCount - 1; ++i) {
        TodoTask::Fields t;
        t.id = u"t_%1"_s.arg(i);
        t.title = u"Task number %1"_s.arg(i);
        t.listId = u"l_home"_s;
        t.createdAt = now.addSecs(-3600 - i);
        t.isCompleted = i % 7 == 0;
        t.note = i % 3 == 0 ? u"A note for task %1"_s.arg(i) : QString();
        if (i % 10 == 0)
            t.reminderAt = now.addFixedDays(2).addSecs(60 * i).truncatedToMinute();
        else if (i % 50 == 1)
            t.reminderAt = now.addSecs(-3600).truncatedToMinute();
        f.tasks.append(TodoTask(std::move(t)));
    }
    TodoTask::Fields due;
    due.id = u"t_due"_s;
    due.title = kDueTitle;
    due.listId = u"l_home"_s;
    due.createdAt = now.addSecs(-7200);
    due.reminderAt = now.addSecs(-60).truncatedToMinute();
    f.tasks.append(TodoTask(std::move(due)));
    f.lastSyncedAt = now.addSecs(-600);
    return CachedWorkspaceState(std::move(f));
}

} // namespace

class TstAppStartupReminders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cachedReminderReachesTheNotificationService()
    {
        PrivateSessionBus bus;
        QString error;
        QVERIFY2(bus.start(&error), qPrintable(error));
        RecordingNotificationServer server;
        QVERIFY(server.registerOn(bus.connect(u"server"_s)));

        QTemporaryDir root;
        QVERIFY(velkin::test::writeAppCache(root, largeCache(systemClock().now()).toEncodedJson()));
        const quint16 port = closedLoopbackPort();
        QVERIFY(port != 0);

        QProcess app;
        QProcessEnvironment env = velkin::test::appEnvironment(root);
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus.address());
        env.insert(u"VELKIN_APPWRITE_ENDPOINT"_s, u"http://127.0.0.1:%1/v1"_s.arg(port));
        env.insert(u"VELKIN_APPWRITE_PROJECT"_s, u"0123456789abcdef0123"_s);
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        // VELKIN_APP_UNDER_TEST runs another build of the app (an older one, to see the fault).
        app.start(qEnvironmentVariable("VELKIN_APP_UNDER_TEST", QStringLiteral(VELKIN_APP_PATH)), {});
        QVERIFY2(app.waitForStarted(kSafetyTimeoutMs), qPrintable(app.errorString()));

        // The test's event loop serves the server's calls while it waits.
        QTRY_VERIFY_WITH_TIMEOUT(!server.shown.isEmpty() || app.state() == QProcess::NotRunning,
                                 kSafetyTimeoutMs);
        QCOMPARE(app.state(), QProcess::Running);

        QCOMPARE(server.shown.size(), 1);
        const RecordingNotificationServer::Shown &shown = server.shown.first();
        QCOMPARE(shown.appName, u"Velkin"_s);
        QCOMPARE(shown.summary, kDueTitle);
        QCOMPARE(shown.body, u"Reminder • Home"_s);
        QVERIFY(shown.actions.contains(u"default"_s));

        app.terminate();
        QVERIFY(app.waitForFinished(kSafetyTimeoutMs));
        QCOMPARE(app.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TstAppStartupReminders)
#include "tst_app_startup_reminders.moc"
