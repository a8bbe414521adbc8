// One running app per data directory, with real processes: a second start hands over to the
// first (which is asked for its window, and for a task when the second was started to open one)
// and ends with 0; a lock left by a killed process does not
// keep the next start from running; a start on another directory runs beside the first.
#include "services/single_instance_guard.h"

#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSafetyTimeoutMs = 20000;

// One start of the stand-in app on dir; stdout is read line by line.
std::unique_ptr<QProcess> start(const QString &dir, const QString &taskToOpen = {})
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments {dir};
    if (!taskToOpen.isNull())
        arguments << taskToOpen;
    process->start(QStringLiteral(VELKIN_SINGLE_INSTANCE_HOLDER), arguments);
    return process;
}

QByteArray nextLine(QProcess &process)
{
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(kSafetyTimeoutMs))
            return QByteArray();
    }
    return process.readLine().trimmed();
}

// Runs a start to its end (spinning the event loop, so an instance in this process could answer).
int finish(QProcess &process)
{
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, kSafetyTimeoutMs))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

class TstSingleInstanceGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondStartHandsOverToTheFirst()
    {
        QTemporaryDir root;
        const QString dir = root.filePath(u"Velkin"_s);
        auto first = start(dir);
        QCOMPARE(nextLine(*first), QByteArray("primary"));

        auto second = start(dir);
        QCOMPARE(nextLine(*second), QByteArray("handed-over"));
        QCOMPARE(finish(*second), 0);
        QCOMPARE(nextLine(*first), QByteArray("activated"));

        // Another data directory is another workspace: it runs beside the first.
        auto elsewhere = start(root.filePath(u"Other"_s));
        QCOMPARE(nextLine(*elsewhere), QByteArray("primary"));
        elsewhere->closeWriteChannel();
        QCOMPARE(finish(*elsewhere), 0);

        first->closeWriteChannel();
        QCOMPARE(finish(*first), 0);
        // Ended in order: the next start runs at once.
        auto next = start(dir);
        QCOMPARE(nextLine(*next), QByteArray("primary"));
        next->closeWriteChannel();
        QCOMPARE(finish(*next), 0);
    }

    // Killed, the first start leaves its lock file and socket behind; the next start takes them
    // over and is then the one later starts hand over to.
    void staleLockOfAKilledProcess()
    {
        QTemporaryDir root;
        const QString dir = root.filePath(u"Velkin"_s);
        auto killed = start(dir);
        QCOMPARE(nextLine(*killed), QByteArray("primary"));
        QCOMPARE(::kill(pid_t(killed->processId()), SIGKILL), 0);
        QVERIFY(killed->waitForFinished(kSafetyTimeoutMs));
        QVERIFY(QFile::exists(SingleInstanceGuard(dir).lockFilePath()));

        auto next = start(dir);
        QCOMPARE(nextLine(*next), QByteArray("primary"));
        auto later = start(dir);
        QCOMPARE(nextLine(*later), QByteArray("handed-over"));
        QCOMPARE(finish(*later), 0);
        QCOMPARE(nextLine(*next), QByteArray("activated"));
        next->closeWriteChannel();
        QCOMPARE(finish(*next), 0);
    }

    // The running instance may be this process: it answers from its event loop.
    void handOverToAnInstanceInThisProcess()
    {
        QTemporaryDir root;
        SingleInstanceGuard guard(root.path());
        QCOMPARE(guard.acquire(), SingleInstanceGuard::Outcome::primary);
        int activations = 0;
        connect(&guard, &SingleInstanceGuard::activationRequested, this, [&] { ++activations; });
        auto second = start(root.path());
        QCOMPARE(finish(*second), 0);
        QCOMPARE(activations, 1);
    }

    // A start for a task (a click on a reminder notification) hands the task id over; what could
    // not travel as one still brings the window up.
    void handOverATaskToOpen_data()
    {
        QTest::addColumn<QString>("taskToOpen");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("task id") << u"t_lq3x9k_a8b2c"_s << QStringList {u"t_lq3x9k_a8b2c"_s};
        QTest::newRow("non-ASCII id") << u"t_zürich"_s << QStringList {u"t_zürich"_s};
        QTest::newRow("longest id") << QString(128, u'x') << QStringList {QString(128, u'x')};
        QTest::newRow("too long") << QString(129, u'x') << QStringList {};
        QTest::newRow("with a space") << u"t_1 t_2"_s << QStringList {};
        QTest::newRow("with a newline") << u"t_1\nactivate"_s << QStringList {};
        QTest::newRow("empty") << QString() << QStringList {};
    }
    void handOverATaskToOpen()
    {
        QFETCH(QString, taskToOpen);
        QFETCH(QStringList, opened);
        QTemporaryDir root;
        SingleInstanceGuard guard(root.path());
        QCOMPARE(guard.acquire(), SingleInstanceGuard::Outcome::primary);
        int activations = 0;
        QStringList tasks;
        connect(&guard, &SingleInstanceGuard::activationRequested, this, [&] { ++activations; });
        connect(&guard, &SingleInstanceGuard::openTaskRequested, this,
                [&](const QString &id) { tasks << id; });
        auto second = start(root.path(), taskToOpen);
        QCOMPARE(finish(*second), 0);
        QCOMPARE(activations, 1);
        QCOMPARE(tasks, opened);
    }

    // Whatever else reaches the socket is dropped without an answer, a window or a task.
    void foreignRequestsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("empty task") << QByteArray("open \n");
        QTest::newRow("two words") << QByteArray("open t_1 t_2\n");
        QTest::newRow("control character") << QByteArray("open t_\x01\n");
        QTest::newRow("not UTF-8") << QByteArray("open t_\xff\n");
        QTest::newRow("more after the line") << QByteArray("activate\nopen t_1\n");
        QTest::newRow("unknown") << QByteArray("quit\n");
        QTest::newRow("too long") << "open " + QByteArray(200, 'x') + '\n';
    }
    void foreignRequestsAreRefused()
    {
        QFETCH(QByteArray, request);
        QTemporaryDir root;
        SingleInstanceGuard guard(root.path());
        QCOMPARE(guard.acquire(), SingleInstanceGuard::Outcome::primary);
        int requests = 0;
        connect(&guard, &SingleInstanceGuard::activationRequested, this, [&] { ++requests; });
        connect(&guard, &SingleInstanceGuard::openTaskRequested, this, [&] { ++requests; });
        QLocalSocket socket;
        socket.connectToServer(SingleInstanceGuard::serverName(root.path()));
        QVERIFY(socket.waitForConnected(kSafetyTimeoutMs));
        socket.write(request);
        QVERIFY(QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; },
                                kSafetyTimeoutMs));
        QCOMPARE(socket.readAll(), QByteArray());
        QCOMPARE(requests, 0);
    }
};

QTEST_GUILESS_MAIN(TstSingleInstanceGuard)
#include "tst_single_instance_guard.moc"
