// The app as velkin runs it, started on the offline cache of the last run with the backend out of
// reach: the file is read from the first lines of main, before the window system is up, and the
// session check installs what was read. A file that is no cache document leaves the app signed
// out with the file kept aside, as when the store reads it itself.
#include "app_process_home.h"
#include "cache_test_workspace.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using velkin::test::kAppSafetyTimeoutMs;
using velkin::test::waitForLine;

class TstAppStartFromCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsOnTheCachedWorkspace_data();
    void startsOnTheCachedWorkspace();
};

void TstAppStartFromCache::startsOnTheCachedWorkspace_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("ready"); // signed in, pending changes
    QTest::addColumn<bool>("keptAside");
    const QByteArray cache = velkin::test::sampleCacheState(u"c"_s, 40).toEncodedJson();
    QTest::addRow("the last run's cache") << cache << QByteArray("ready 1 1") << false;
    QTest::addRow("a cache cut short") << cache.left(cache.size() - 1) << QByteArray("ready 0 0") << true;
    QTest::addRow("only white space") << QByteArray(" \n") << QByteArray("ready 0 0") << false;
}

void TstAppStartFromCache::startsOnTheCachedWorkspace()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, ready);
    QFETCH(bool, keptAside);
    QTemporaryDir root;
    QVERIFY(velkin::test::writeAppCache(root, content));
    const QString cacheDir = velkin::test::appCacheDir(root);

    QProcess app;
    QProcessEnvironment env = velkin::test::appEnvironment(root);
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + root.filePath(u"no-bus"_s));
    // Nobody listens there: the start stays offline on what the cache held.
    env.insert(u"VELKIN_APPWRITE_ENDPOINT"_s, u"http://127.0.0.1:9/v1"_s);
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(QStringLiteral(VELKIN_TEST_APP_PATH), {});
    QVERIFY2(app.waitForStarted(kAppSafetyTimeoutMs), qPrintable(app.errorString()));
    app.write("start\n");
    QCOMPARE(waitForLine(app, "ready "), ready);
    app.write("close-window\n");
    QVERIFY(app.waitForFinished(kAppSafetyTimeoutMs));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);

    const QStringList aside = QDir(cacheDir).entryList({u"*.unreadable-*.json"_s}, QDir::Files);
    QCOMPARE(aside.size(), keptAside ? 1 : 0);
    if (keptAside) {
        QFile kept(QDir(cacheDir).filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);
    }
}

QTEST_GUILESS_MAIN(TstAppStartFromCache)
#include "tst_app_start_from_cache.moc"
