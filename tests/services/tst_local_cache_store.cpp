// The file-backed offline cache: order of saves, loads and clears, the file's place, and how a
// refused rename or a failed write leaves the disk.
#include "cache_test_workspace.h"
#include "core/manual_clock.h"
#include "services/local_cache_prefetch.h"
#include "services/local_cache_store_io.h"
#include "support/await.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using velkin::test::awaitResult;
using velkin::test::sampleCacheState;

namespace {

// Plays a platform that refuses to rename the temporary file over the cache file.
class RefusingReplacer final : public LocalCacheFile::Replacer
{
public:
    // The answer is fixed for each instance, so one class can play every kind of refusal.
    explicit RefusingReplacer(Result result) : _result(result) { }
    Result commit(QSaveFile &file) const override
    {
        // cancelWriting makes the following commit fail and drop the temporary file. Without it,
        // commit would really put the new content in place of the cache file.
        file.cancelWriting();
        file.commit(); // discards the temporary file
        return _result;
    }

private:
    Result _result;
};

// A failed check here records the failure but returns only from this helper, so the calling test
// runs on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// A file that cannot be opened gives a marker text, so that it never compares equal to an empty
// file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A failed load and a load that found nothing both come back as nullopt.
std::optional<CachedWorkspaceState> loadFrom(LocalCacheStore &store)
{
    auto outcome = awaitResult(store.load());
    return outcome.ok() ? *outcome.value : std::nullopt;
}

// States are compared through their encoded JSON, so a mismatch prints as readable text. "none" is
// not JSON and cannot match a real document.
QString encodedOrNone(const std::optional<CachedWorkspaceState> &state)
{
    return state ? QString::fromUtf8(state->toEncodedJson()) : u"none"_s;
}

} // namespace

// Runs IoLocalCacheStore against real files, mostly in a fresh temporary directory for each test.
// Results are checked both through the store's own load and by reading the bytes on disk. Several
// tests start saves or clears without awaiting them, because the store promises that operations
// take effect in the order of the calls. Others swap in a refusing replacer, a manual clock or a
// LocalCachePrefetch to reach states that ordinary use seldom produces.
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
    void theFirstLoadTakesTheStartsRead_data();
    void theFirstLoadTakesTheStartsRead();
    void keepsFilesPrivate();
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
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList {u"velkin_offline_cache_v1.json"_s});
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
    // The later save is awaited first, which shows that it does not depend on anyone awaiting the
    // earlier one.
    QVERIFY(awaitResult(std::move(secondSave)).ok());
    QVERIFY(awaitResult(std::move(firstSave)).ok());

    // If the two writes ran side by side, the larger first document could finish last and remain
    // in the file.
    QCOMPARE(readFile(store.filePath()), second.toEncodedJson());
}

void TstLocalCacheStore::loadSeesEarlierSavesAndClears()
{
    QTemporaryDir dir;
    IoLocalCacheStore store(dir.path());
    const CachedWorkspaceState state = sampleCacheState(u"b"_s, 500);

    QCoro::Task<> save = store.save(state); // not awaited before the load
    // Getting the document back, and not "none", shows that the load waited its turn behind the
    // save.
    QCOMPARE(encodedOrNone(loadFrom(store)), QString::fromUtf8(state.toEncodedJson()));

    QCoro::Task<> clear = store.clear();
    QCOMPARE(encodedOrNone(loadFrom(store)), u"none"_s);
    // The earlier tasks are collected only now, since the loads above had to see their effects
    // without this.
    QVERIFY(awaitResult(std::move(save)).ok());
    QVERIFY(awaitResult(std::move(clear)).ok());
}

void TstLocalCacheStore::clearRemovesFileAndTemporaryFiles()
{
    QTemporaryDir dir;
    IoLocalCacheStore store(dir.path());
    QVERIFY(awaitResult(store.save(sampleCacheState(u"c"_s, 1))).ok());
    writeFile(store.filePath() + u".tmp"_s, "leftover");
    // QSaveFile names its temporary file by adding a dot and six random characters to the target's
    // name, and this imitates one. The clear has to recognise such names and still spare
    // notes.txt.
    writeFile(store.filePath() + u".Ab12Cd"_s, "left by a crash before the rename");
    writeFile(dir.filePath(u"notes.txt"_s), "not the cache's");

    QVERIFY(awaitResult(store.clear()).ok());
    // Hidden files are listed too, so a leftover with a leading dot would not go unnoticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {u"notes.txt"_s});
    QVERIFY(awaitResult(store.clear()).ok()); // nothing to remove: no error either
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
    QTest::addColumn<QByteArray>("content"); // "<missing>": no file at all
    QTest::addColumn<bool>("keptAside"); // the file held something and is kept beside the cache
    QTest::addColumn<bool>("prefetched"); // read at the start of the process, before the store
    const QByteArray complete = sampleCacheState(u"e"_s, 3).toEncodedJson();
    QByteArray noUser = complete;
    // Blanks the user's id and leaves the rest of the document valid.
    noUser.replace("\"id\":\"u_e\"", "\"id\":\"\"");
    // Every content is tried twice, once read by the store itself and once read ahead by
    // LocalCachePrefetch; both ways must treat it alike. The suffix keeps the row names apart.
    for (const bool prefetched : {false, true}) {
        const char *const how = prefetched ? ", read at start" : "";
        QTest::addRow("no file%s", how) << QByteArray("<missing>") << false << prefetched;
        QTest::addRow("empty file%s", how) << QByteArray() << false << prefetched;
        QTest::addRow("white space%s", how) << QByteArray("  \n ") << false << prefetched;
        // Losing the last byte removes the closing brace, so the text no longer parses.
        QTest::addRow("cut short%s", how) << complete.left(complete.size() - 1) << true << prefetched;
        // The length is given because the data starts with a zero byte, at which a plain C string
        // would end.
        QTest::addRow("binary garbage%s", how)
            << QByteArray("\x00\xff\xfe{\"user\"", 10) << true << prefetched;
        // This parses as JSON, but the top level is not an object.
        QTest::addRow("an array%s", how) << QByteArray("[]") << true << prefetched;
        QTest::addRow("wrong type of a field%s", how)
            << QByteArray(R"({"schemaVersion":"one","user":{"id":"u1"}})") << true << prefetched;
        // If the encoder wrote the id in another form, the replacement above changed nothing. The
        // document would then still be valid and the row would expect the wrong result, so it is
        // left out.
        if (noUser != complete)
            QTest::addRow("no usable user%s", how) << noUser << true << prefetched;
    }
}

void TstLocalCacheStore::unreadableFileLoadsAsNone()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, keptAside);
    QFETCH(bool, prefetched);
    QTemporaryDir dir;
    // A fixed time makes the name of the kept file predictable: 03:02:01 UTC becomes "T03-02-01Z".
    // Hyphens stand in for the colons, which Windows does not allow in file names.
    ManualClock clock(
        DateTime::fromQDateTime(QDateTime(QDate(2026, 5, 4), QTime(3, 2, 1), QTimeZone::utc())));
    IoLocalCacheStore store(dir.path(), nullptr, clock);
    if (content != "<missing>")
        writeFile(store.filePath(), content);
    // Declared outside the condition so that the prefetch still exists when the load below asks
    // for it. It is created after the file is written, so it reads this row's content.
    std::optional<LocalCachePrefetch> startRead;
    if (prefetched)
        startRead.emplace(store.filePath());
    QCOMPARE(encodedOrNone(loadFrom(store)), u"none"_s);

    const QStringList aside = QDir(dir.path()).entryList({u"*.unreadable-*"_s}, QDir::Files);
    if (!keptAside) {
        QCOMPARE(aside, QStringList());
        // Missing, empty and blank files hold nothing worth keeping, so there is no copy and
        // nothing to report.
        QCOMPARE(store.takeSetAsideFile(), std::nullopt);
        return;
    }
    // Kept under a name with the time, byte for byte, and reported once.
    const QString name = u"velkin_offline_cache_v1.unreadable-2026-05-04T03-02-01Z.json"_s;
    QCOMPARE(aside, QStringList {name});
    QCOMPARE(readFile(dir.filePath(name)), content);
    // The bad file was moved, not copied, so the cache's own path is free again.
    QVERIFY(!QFile::exists(store.filePath()));
    QCOMPARE(store.takeSetAsideFile(), std::optional<QString>(name));
    QCOMPARE(store.takeSetAsideFile(), std::nullopt);

    // A later bad file replaces that copy: one copy, the newest.
    clock.advance(std::chrono::hours(1));
    writeFile(store.filePath(), "{broken");
    // In the prefetched rows this also shows that the second load goes to the file, because the
    // read at start held the earlier content.
    QCOMPARE(encodedOrNone(loadFrom(store)), u"none"_s);
    // The list has exactly one entry, so the copy stamped 03-02-01 is gone and the one made an
    // hour later has taken its place.
    QCOMPARE(QDir(dir.path()).entryList({u"*.unreadable-*"_s}, QDir::Files),
             QStringList {u"velkin_offline_cache_v1.unreadable-2026-05-04T04-02-01Z.json"_s});
}

void TstLocalCacheStore::theFirstLoadTakesTheStartsRead_data()
{
    QTest::addColumn<QString>("before"); // what the store is asked to do before its load
    QTest::addColumn<QString>("loaded"); // whose document the load gives
    QTest::newRow("nothing: the start's read") << u"nothing"_s << u"start"_s;
    QTest::newRow("a save: that save") << u"save"_s << u"saved"_s;
    QTest::newRow("a clear: nothing") << u"clear"_s << u"none"_s;
    // The prefetch reads a different path, so its result must not be taken for this store's file.
    QTest::newRow("another file read at start: the file") << u"other"_s << u"file"_s;
}

// The start reads the file before the store exists; only a first load with nothing asked of the
// store before it takes that read (here the file changes after it, so each reading shows).
void TstLocalCacheStore::theFirstLoadTakesTheStartsRead()
{
#if defined(Q_OS_WIN)
    QSKIP("the start reads the file early only where it can map it beside the running app");
#endif
    QFETCH(QString, before);
    QFETCH(QString, loaded);
    QTemporaryDir dir;
    IoLocalCacheStore store(dir.path());
    // Three different documents, so the one that comes back tells which source the load used.
    const CachedWorkspaceState atStart = sampleCacheState(u"start"_s, 3);
    const CachedWorkspaceState inFile = sampleCacheState(u"file"_s, 2);
    const CachedWorkspaceState saved = sampleCacheState(u"saved"_s, 1);
    writeFile(store.filePath(), atStart.toEncodedJson());
    const LocalCachePrefetch startRead(before == u"other" ? dir.filePath(u"elsewhere.json"_s)
                                                          : store.filePath());
    // Without this wait the overwrite below could come before the early read, which would then
    // hold the new content, and the cases could not be told apart.
    startRead.waitUntilRead();
    writeFile(store.filePath(), inFile.toEncodedJson());

    if (before == u"save")
        QVERIFY(awaitResult(store.save(saved)).ok());
    else if (before == u"clear")
        QVERIFY(awaitResult(store.clear()).ok());
    // The "clear" row matches none of the three names and so expects nullopt.
    const std::optional<CachedWorkspaceState> expected = loaded == u"start" ? std::optional(atStart)
        : loaded == u"saved"                                                ? std::optional(saved)
        : loaded == u"file"                                                 ? std::optional(inFile)
                                                                            : std::nullopt;
    QCOMPARE(encodedOrNone(loadFrom(store)), encodedOrNone(expected));
    // Taken once: the next load reads the file.
    if (before == u"nothing")
        QCOMPARE(encodedOrNone(loadFrom(store)), encodedOrNone(inFile));
}

void TstLocalCacheStore::keepsFilesPrivate()
{
#if !defined(Q_OS_UNIX)
    QSKIP("modes are POSIX; on Windows the per-user application-data folder's access rules apply");
#else
    // Qt keeps owner, user, group and other rights in one hex digit each, with read 4, write 2 and
    // execute 1, so 0x7777 covers all of them.
    const auto mode = [](const QString &path) { return QFileInfo(path).permissions() & 0x7777; };
    // Qt reports the rights of the file's owner and of the current user separately. The test owns
    // its files, so both sets are expected, and equality then means that group and others have no
    // rights.
    const QFile::Permissions ownerDir = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
        | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    const QFile::Permissions ownerFile =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

    // A new directory and file are the user's alone.
    QTemporaryDir root;
    // A subdirectory is used so that the store has to create it; the root is made by
    // QTemporaryDir, which sets its own modes.
    const QString fresh = root.filePath(u"fresh/Velkin"_s);
    IoLocalCacheStore newStore(fresh);
    QVERIFY(awaitResult(newStore.save(sampleCacheState(u"m"_s, 1))).ok());
    QCOMPARE(mode(fresh), ownerDir);
    QCOMPARE(mode(newStore.filePath()), ownerFile);

    // Wider modes left by an earlier version are narrowed at start (the first load).
    const QString old = root.filePath(u"old/Velkin"_s);
    QVERIFY(QDir().mkpath(old));
    IoLocalCacheStore oldStore(old);
    writeFile(oldStore.filePath(), sampleCacheState(u"m"_s, 1).toEncodedJson());
    // The wide modes are set explicitly, as 0755 here and 0644 for the file below, because what
    // mkpath and QFile leave behind depends on the umask.
    QVERIFY(QFile::setPermissions(
        old, ownerDir | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    QVERIFY(QFile::setPermissions(oldStore.filePath(), ownerFile | QFile::ReadGroup | QFile::ReadOther));
    // The load does the narrowing, so the modes are checked only after it.
    QVERIFY(loadFrom(oldStore));
    QCOMPARE(mode(old), ownerDir);
    QCOMPARE(mode(oldStore.filePath()), ownerFile);
#endif
}

void TstLocalCacheStore::refusedReplace_data()
{
    QTest::addColumn<int>("refusal"); // a LocalCacheFile::Replacer::Result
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
    IoLocalCacheStore store(dir.path(),
                            std::make_shared<RefusingReplacer>(LocalCacheFile::Replacer::Result(refusal)));
    // The old document is the larger one. A fallback that wrote over the file without truncating
    // it would leave the old tail behind and fail the comparison.
    const QByteArray old = sampleCacheState(u"old"_s, 40).toEncodedJson();
    writeFile(store.filePath(), old);
    writeFile(store.filePath() + u".tmp"_s, "leftover");
    const CachedWorkspaceState next = sampleCacheState(u"new"_s, 2);

    // QTest fails the test if an announced message never arrives, so this also requires the
    // warning. It has to be set up before the save that causes it.
    if (!newContentExpected)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"cannot commit the cache"_s));
    // The save reports success even when the commit failed: the caller sees no error, and the
    // warning is the sign of it.
    QVERIFY(awaitResult(store.save(next)).ok());

    QCOMPARE(readFile(store.filePath()), newContentExpected ? next.toEncodedJson() : old);
    // The old ".tmp" file is removed only when the new content reached the disk; after a failed
    // commit it is still there.
    QCOMPARE(QFile::exists(store.filePath() + u".tmp"_s), !newContentExpected);
}

void TstLocalCacheStore::waitForPendingWritesDrainsTheQueue()
{
    QTemporaryDir dir;
    IoLocalCacheStore store(dir.path());
    // Started and not awaited, as on the last change before quitting: no event loop runs until
    // the blocking wait returns, so only the worker can have brought them to disk.
    std::vector<QCoro::Task<>> saves;
    // The states are q0 to q4, and the tasks are kept so that each result can be checked at the
    // end.
    for (int i = 0; i < 5; ++i)
        saves.push_back(store.save(sampleCacheState(u"q%1"_s.arg(i), 800)));
    // True means that the queue was emptied within the time limit.
    QVERIFY(store.waitForPendingWrites(std::chrono::seconds(30)));

    // Call order makes q4 the last one written. The state is built a second time here, which
    // relies on equal arguments giving equal content.
    QCOMPARE(readFile(store.filePath()), sampleCacheState(u"q4"_s, 800).toEncodedJson());
    for (QCoro::Task<> &save : saves)
        QVERIFY(awaitResult(std::move(save)).ok());
}

void TstLocalCacheStore::platformStoreLivesInApplicationData()
{
    // Test mode moves the standard paths to separate test locations, away from the user's real
    // data. It must be on before the store works out its directory.
    QStandardPaths::setTestModeEnabled(true);
    const QString appName = QCoreApplication::applicationName();
    // AppDataLocation ends in the application name, so the name has to be set before the store is
    // created.
    QCoreApplication::setApplicationName(u"Velkin"_s);
    const std::unique_ptr<LocalCacheStore> store = createPlatformLocalCacheStore();
    // The cast gives null if the platform store is of another kind, which the next check catches.
    // The unique_ptr keeps ownership.
    auto *fileStore = dynamic_cast<IoLocalCacheStore *>(store.get());
    QVERIFY(fileStore);
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QVERIFY2(dataDir.endsWith(u"/Velkin"_s), qPrintable(dataDir));
    QCOMPARE(fileStore->filePath(), dataDir + u"/velkin_offline_cache_v1.json"_s);
    // The name is global to the process, so the earlier one is put back.
    QCoreApplication::setApplicationName(appName);
}

QTEST_GUILESS_MAIN(TstLocalCacheStore)
#include "tst_local_cache_store.moc"
