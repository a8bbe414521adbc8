// The file-backed offline cache: order of saves, loads and clears, the file's place, and how a
// refused rename or a failed write leaves the disk.
#include "services/local_cache_store_io.h"

#include "cache_test_workspace.h"
#include "support/await.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using namespace Qt::StringLiterals;
using velkin::test::awaitResult;
using velkin::test::sampleCacheState;

namespace {

// Plays a platform that refuses to rename the temporary file over the cache file.
class RefusingReplacer final : public LocalCacheFile::Replacer
{
public:
    explicit RefusingReplacer(Result result) : _result(result) {}
    Result commit(QSaveFile &file) const override
    {
        file.cancelWriting();
        file.commit();  // discards the temporary file
        return _result;
    }

private:
    Result _result;
};

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

std::optional<CachedWorkspaceState> loadFrom(LocalCacheStore &store)
{
    auto outcome = awaitResult(store.load());
    return outcome.ok() ? *outcome.value : std::nullopt;
}

QString encodedOrNone(const std::optional<CachedWorkspaceState> &state)
{
    return state ? QString::fromUtf8(state->toEncodedJson()) : u"none"_s;
}

} // namespace

class TstLocalCacheStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void savedDocumentLoadsBack();
    void quickSavesKeepCallOrder();
    void loadSeesEarlierSavesAndClears();
    void clearRemovesFileAndTemporaryFiles();
    void createsMissingDirectories();
    void unreadableFileLoadsAsNone_data();
    void unreadableFileLoadsAsNone();
    void refusedReplace_data();
    void refusedReplace();
    void waitForPendingWritesDrainsTheQueue();
    void platformStoreLivesInApplicationData();
};

void TstLocalCacheStore::savedDocumentLoadsBack()
{
    QTemporaryDir dir;
    IoLocalCacheStore store(dir.path());
    const CachedWorkspaceState state = sampleCacheState(u"a"_s, 20);
    QVERIFY(awaitResult(store.save(state)).ok());

    QCOMPARE(store.filePath(), dir.filePath(u"velkin_offline_cache_v1.json"_s));
    QCOMPARE(readFile(store.filePath()), state.toEncodedJson());
    QCOMPARE(encodedOrNone(loadFrom(store)), QString::fromUtf8(state.toEncodedJson()));
    // Nothing but the cache file is left in the directory.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"velkin_offline_cache_v1.json"_s});
}

void TstLocalCacheStore::quickSavesKeepCallOrder()
{
    QTemporaryDir dir;
    IoLocalCacheStore store(dir.path());
    const CachedWorkspaceState first = sampleCacheState(u"first"_s, 2000);
    const CachedWorkspaceState second = sampleCacheState(u"second"_s, 3);
    // Both are queued before either has run; the larger first one takes longer to write.
    QCoro::Task<> firstSave = store.save(first);
    QCoro::Task<> secondSave = store.save(second);
    QVERIFY(awaitResult(std::move(secondSave)).ok());
    QVERIFY(awaitResult(std::move(firstSave)).ok());

    QCOMPARE(readFile(store.filePath()), second.toEncodedJson());
}

void TstLocalCacheStore::loadSeesEarlierSavesAndClears()
{
    QTemporaryDir dir;
    IoLocalCacheStore store(dir.path());
    const CachedWorkspaceState state = sampleCacheState(u"b"_s, 500);

    QCoro::Task<> save = store.save(state);  // not awaited before the load
    QCOMPARE(encodedOrNone(loadFrom(store)), QString::fromUtf8(state.toEncodedJson()));

    QCoro::Task<> clear = store.clear();
    QCOMPARE(encodedOrNone(loadFrom(store)), u"none"_s);
    QVERIFY(awaitResult(std::move(save)).ok());
    QVERIFY(awaitResult(std::move(clear)).ok());
}

void TstLocalCacheStore::clearRemovesFileAndTemporaryFiles()
{
    QTemporaryDir dir;
    IoLocalCacheStore store(dir.path());
    QVERIFY(awaitResult(store.save(sampleCacheState(u"c"_s, 1))).ok());
    writeFile(store.filePath() + u".tmp"_s, "leftover");
    writeFile(store.filePath() + u".Ab12Cd"_s, "left by a crash before the rename");
    writeFile(dir.filePath(u"notes.txt"_s), "not the cache's");

    QVERIFY(awaitResult(store.clear()).ok());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"notes.txt"_s});
    QVERIFY(awaitResult(store.clear()).ok());  // nothing to remove: no error either
}

void TstLocalCacheStore::createsMissingDirectories()
{
    QTemporaryDir dir;
    IoLocalCacheStore store(dir.filePath(u"one/two/Velkin"_s));
    const CachedWorkspaceState state = sampleCacheState(u"d"_s, 1);
    QVERIFY(awaitResult(store.save(state)).ok());
    QCOMPARE(readFile(dir.filePath(u"one/two/Velkin/velkin_offline_cache_v1.json"_s)), state.toEncodedJson());
}

void TstLocalCacheStore::unreadableFileLoadsAsNone_data()
{
    QTest::addColumn<QByteArray>("content");  // "<missing>": no file at all
    const QByteArray complete = sampleCacheState(u"e"_s, 3).toEncodedJson();
    QTest::addRow("no file") << QByteArray("<missing>");
    QTest::addRow("empty file") << QByteArray();
    QTest::addRow("cut short") << complete.left(complete.size() - 1);
    QTest::addRow("binary garbage") << QByteArray("\x00\xff\xfe{\"user\"", 10);
    QTest::addRow("an array") << QByteArray("[]");
}

void TstLocalCacheStore::unreadableFileLoadsAsNone()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    IoLocalCacheStore store(dir.path());
    if (content != "<missing>")
        writeFile(store.filePath(), content);
    QCOMPARE(encodedOrNone(loadFrom(store)), u"none"_s);
}

void TstLocalCacheStore::refusedReplace_data()
{
    QTest::addColumn<int>("refusal");  // a LocalCacheFile::Replacer::Result
    QTest::addColumn<bool>("newContentExpected");
    // A refused rename falls back to writing the cache file itself; any other failure changes nothing.
    QTest::addRow("rename refused") << int(LocalCacheFile::Replacer::Result::renameFailed) << true;
    QTest::addRow("commit failed") << int(LocalCacheFile::Replacer::Result::failed) << false;
}

void TstLocalCacheStore::refusedReplace()
{
    QFETCH(int, refusal);
    QFETCH(bool, newContentExpected);
    QTemporaryDir dir;
    IoLocalCacheStore store(dir.path(), std::make_shared<RefusingReplacer>(LocalCacheFile::Replacer::Result(refusal)));
    const QByteArray old = sampleCacheState(u"old"_s, 40).toEncodedJson();
    writeFile(store.filePath(), old);
    writeFile(store.filePath() + u".tmp"_s, "leftover");
    const CachedWorkspaceState next = sampleCacheState(u"new"_s, 2);

    if (!newContentExpected)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"cannot commit the cache"_s));
    QVERIFY(awaitResult(store.save(next)).ok());

    QCOMPARE(readFile(store.filePath()), newContentExpected ? next.toEncodedJson() : old);
    QCOMPARE(QFile::exists(store.filePath() + u".tmp"_s), !newContentExpected);
}

void TstLocalCacheStore::waitForPendingWritesDrainsTheQueue()
{
    QTemporaryDir dir;
    IoLocalCacheStore store(dir.path());
    // Started and not awaited, as on the last change before quitting: no event loop runs until
    // the blocking wait returns, so only the worker can have brought them to disk.
    std::vector<QCoro::Task<>> saves;
    for (int i = 0; i < 5; ++i)
        saves.push_back(store.save(sampleCacheState(u"q%1"_s.arg(i), 800)));
    QVERIFY(store.waitForPendingWrites(std::chrono::seconds(30)));

    QCOMPARE(readFile(store.filePath()), sampleCacheState(u"q4"_s, 800).toEncodedJson());
    for (QCoro::Task<> &save : saves)
        QVERIFY(awaitResult(std::move(save)).ok());
}

void TstLocalCacheStore::platformStoreLivesInApplicationData()
{
    QStandardPaths::setTestModeEnabled(true);
    const QString appName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(u"Velkin"_s);
    const std::unique_ptr<LocalCacheStore> store = createPlatformLocalCacheStore();
    auto *fileStore = dynamic_cast<IoLocalCacheStore *>(store.get());
    QVERIFY(fileStore);
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QVERIFY2(dataDir.endsWith(u"/Velkin"_s), qPrintable(dataDir));
    QCOMPARE(fileStore->filePath(), dataDir + u"/velkin_offline_cache_v1.json"_s);
    QCoreApplication::setApplicationName(appName);
}

QTEST_GUILESS_MAIN(TstLocalCacheStore)
#include "tst_local_cache_store.moc"
