// Session stores. The keychain store on a machine without a usable keychain (the test points D-Bus
// at a socket that does not exist) must keep the session in memory for the run and never in a file;
// reading a store or the client's session must not use it up.
#include "services/appwrite/appwrite_client.h"
#include "services/appwrite/in_memory_session_store.h"
#include "services/appwrite/keychain_session_store.h"
#include "support/await.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace appwrite;
using velkin::test::awaitResult;

class TstSessionStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void keepsSessionInMemoryWithoutKeychain();
    void loadingTwiceKeepsTheSession();

private:
    QTemporaryDir _home;
};

void TstSessionStore::initTestCase()
{
    QVERIFY(_home.isValid());
    // Any file a fallback might write would land here.
    qputenv("HOME", _home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (_home.path() + u"/config"_s).toUtf8());
    qputenv("XDG_DATA_HOME", (_home.path() + u"/data"_s).toUtf8());
}

void TstSessionStore::keepsSessionInMemoryWithoutKeychain()
{
    const QUrl endpoint(u"http://127.0.0.1:1/v1"_s);
    const QString project = u"0123456789abcdef0123"_s;
    const QString secret = u"eyJpZCI6InUxIiwic2VjcmV0IjoiYWJjIn0="_s;

    KeychainSessionStore store(endpoint, project);
    const auto initial = awaitResult(store.load());
    QVERIFY(initial.ok());
    QCOMPARE(*initial.value, std::optional<QString>());

    QVERIFY(awaitResult(store.save(secret)).ok());
    QVERIFY(store.usesMemoryFallback());
    QCOMPARE(*awaitResult(store.load()).value, std::optional<QString>(secret));
    QCOMPARE(*awaitResult(store.load()).value, std::optional<QString>(secret));

    // A second store (the next run) finds nothing: the value was not persisted in the clear.
    KeychainSessionStore nextRun(endpoint, project);
    QCOMPARE(*awaitResult(nextRun.load()).value, std::optional<QString>());

    QVERIFY(awaitResult(store.clear()).ok());
    QCOMPARE(*awaitResult(store.load()).value, std::optional<QString>());

    QDirIterator files(_home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(!file.readAll().contains(secret.toUtf8()), qPrintable(file.fileName()));
    }
}

void TstSessionStore::loadingTwiceKeepsTheSession()
{
    // Handing a member to co_return by name would move it out (QCoro 0.8); reads must not consume.
    InMemorySessionStore store;
    QVERIFY(awaitResult(store.save(u"value"_s)).ok());
    for (int i = 0; i < 2; ++i)
        QCOMPARE(*awaitResult(store.load()).value, std::optional<QString>(u"value"_s));

    AppwriteClient client({QUrl(u"http://127.0.0.1:1/v1"_s), u"0123456789abcdef0123"_s}, store);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(*awaitResult(client.session()).value, std::optional<QString>(u"value"_s));
}

QTEST_GUILESS_MAIN(TstSessionStore)
#include "tst_session_store.moc"
