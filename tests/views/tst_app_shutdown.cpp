// The running app ends the same orderly way whether its window is closed or the process gets
// SIGTERM (a desktop logout) or SIGINT (Ctrl+C): exit code 0, the last change in the cache file,
// and the change pushed to the server, or still queued in the cache when the server is gone.
// Runs velkin_test_app (the app with a driver on standard input) offscreen, with a private home,
// data directory and no session bus (so no keychain), against the dev server.
#include "app_process_home.h"
#include "models/app_user.h"
#include "services/cached_workspace_state.h"
#include "services/local_cache_store_io.h"
#include "support/dev_server.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

using namespace Qt::StringLiterals;
using velkin::test::DevServerProcess;
using velkin::test::kAppSafetyTimeoutMs;
using velkin::test::waitForLine;

namespace {

enum class Ending { sigterm, sigint, windowClosed };

bool contains(const rapidjson::Value &queue, const char *key, const QString &id)
{
    const rapidjson::Value *ids = Json::member(queue, key);
    if (!ids || !ids->IsArray())
        return false;
    for (const rapidjson::Value &value : ids->GetArray()) {
        if (value.IsString() && QString::fromUtf8(value.GetString(), value.GetStringLength()) == id)
            return true;
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Ending)

class TstAppShutdown : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void endsInOrderAndKeepsTheLastChange_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<bool>("serverReachable");
        QTest::newRow("SIGTERM, pushed") << Ending::sigterm << true;
        QTest::newRow("SIGINT, pushed") << Ending::sigint << true;
        QTest::newRow("window closed, pushed") << Ending::windowClosed << true;
        QTest::newRow("SIGTERM, server gone: stays queued") << Ending::sigterm << false;
        QTest::newRow("SIGINT, server gone: stays queued") << Ending::sigint << false;
    }

    void endsInOrderAndKeepsTheLastChange()
    {
        QFETCH(Ending, ending);
        QFETCH(bool, serverReachable);
        const QString title = u"Pay the rent before leaving"_s;

        DevServerProcess server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        const velkin::test::DevSession session = server.createSession(server.testUserId());
        QVERIFY(session.isValid());

        // A signed-in user's cache from the last run, where the app looks for it.
        QTemporaryDir root;
        {
            CachedWorkspaceState::Fields fields;
            fields.user =
                AppUser(server.testUserId(), QString::fromLatin1(DevServerProcess::defaultTestUserName),
                        QString::fromLatin1(DevServerProcess::defaultTestUserEmail));
            QVERIFY(
                velkin::test::writeAppCache(root, CachedWorkspaceState(std::move(fields)).toEncodedJson()));
        }
        const QString cachePath =
            QDir(velkin::test::appCacheDir(root)).filePath(IoLocalCacheStore::kFileName);
        // The port stays in the app's configuration with nobody listening on it.
        if (!serverReachable)
            server.stop();

        QProcess app;
        QProcessEnvironment env = velkin::test::appEnvironment(root);
        env.insert(u"QT_FORCE_STDERR_LOGGING"_s, u"1"_s);
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + root.filePath(u"no-bus"_s));
        env.insert(u"VELKIN_APPWRITE_ENDPOINT"_s, server.endpoint());
        env.insert(u"VELKIN_APPWRITE_PROJECT"_s, server.projectId());
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QStringLiteral(VELKIN_TEST_APP_PATH), {});
        QVERIFY2(app.waitForStarted(kAppSafetyTimeoutMs), qPrintable(app.errorString()));

        // The session the keychain would have handed over; then the app's own start-up.
        app.write("session " + session.value.toUtf8() + "\n");
        QCOMPARE(waitForLine(app, "ok session"), QByteArray("ok session"));
        app.write("start\n");
        const QByteArray ready = waitForLine(app, "ready ");
        QVERIFY2(ready.startsWith("ready 1 "), ready.constData()); // signed in (online or offline)

        app.write(("add-task " + title + u'\n').toUtf8());
        const QByteArray added = waitForLine(app, "added ");
        QVERIFY2(added.size() > 6 && added.mid(6).toInt() >= 1, added.constData());

        switch (ending) {
        case Ending::sigterm:
            QCOMPARE(::kill(pid_t(app.processId()), SIGTERM), 0);
            break;
        case Ending::sigint:
            QCOMPARE(::kill(pid_t(app.processId()), SIGINT), 0);
            break;
        case Ending::windowClosed:
            app.write("close-window\n");
            break;
        }
        QVERIFY(app.waitForFinished(kAppSafetyTimeoutMs));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);

        QFile file(cachePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::optional<CachedWorkspaceState> cached =
            CachedWorkspaceState::fromEncodedJson(file.readAll());
        QVERIFY(cached);
        QCOMPARE(cached->user().id(), server.testUserId());
        QString taskId;
        for (const TodoTask &task : cached->tasks()) {
            if (task.title() == title)
                taskId = task.id();
        }
        QVERIFY2(!taskId.isEmpty(), "the new task is not in the cache file");
        const bool queued = contains(cached->pendingQueue(), "dirtyTaskIds", taskId);

        if (!serverReachable) {
            QVERIFY(queued);
            return;
        }
        QString serverTitle;
        for (const QJsonValue &row : server.rows(u"tasks"_s)) {
            const QJsonObject o = row.toObject();
            if (o.value(u"$id"_s).toString() == taskId)
                serverTitle = QJsonDocument::fromJson(o.value(u"payload"_s).toString().toUtf8())
                                  .object()
                                  .value(u"title"_s)
                                  .toString();
        }
        QCOMPARE(serverTitle, title);
        // Pushed, so the next run has nothing left to send.
        QVERIFY(!queued);
    }
};

QTEST_GUILESS_MAIN(TstAppShutdown)
#include "tst_app_shutdown.moc"
