// The rolling backups: each copy is a cache document the cache store itself reads back, written
// private to the user; daily copies come once per local day and the newest seven days stay;
// copies taken before removals and the total size are bounded, the oldest going first.
#include "cache_test_workspace.h"
#include "core/manual_clock.h"
#include "services/backup_store.h"
#include "services/local_cache_store_io.h"
#include "support/await.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using velkin::test::awaitResult;
using velkin::test::sampleCacheState;

namespace {

QStringList backupFiles(const QString &directory)
{
    return QDir(directory).entryList({u"velkin_backup_*.json"_s}, QDir::Files, QDir::Name);
}

#if defined(Q_OS_UNIX)
int modeOf(const QString &path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
}
#endif

QList<BackupInfo> listed(BackupStore &store)
{
    auto outcome = awaitResult(store.list());
    return outcome.ok() && outcome.value ? *outcome.value : QList<BackupInfo>();
}

} // namespace

class TstBackupStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aCopyIsACacheDocumentTheCacheStoreReads()
    {
        QTemporaryDir root;
        const QString dir = root.filePath(u"backups"_s);
        ManualClock clock(DateTime::fromLocal(2026, 3, 5, 9, 15, 7));
        BackupStore store(dir, clock);
        const CachedWorkspaceState state = sampleCacheState(u"Ünïcode ✓"_s, 40);

        const auto saved = awaitResult(store.save(state, BackupReason::load));
        QVERIFY(saved.ok() && saved.value && *saved.value);
        const BackupInfo info = **saved.value;
        QCOMPARE(info.reason, BackupReason::load);
        QCOMPARE(info.takenAt, clock.now());
        QCOMPARE(info.taskCount, 40);
        QCOMPARE(info.listCount, 1);
        QCOMPARE(info.userId, state.user().id());
        QCOMPARE(backupFiles(dir), QStringList {info.fileName});
#if defined(Q_OS_UNIX)
        // The copies hold the user's name, address and tasks, like the cache.
        QCOMPARE(modeOf(QDir(dir).filePath(info.fileName)), 0600);
        QCOMPARE(modeOf(dir), 0700);
#endif

        // The offline cache's own reader restores it: put in the cache file's place, it loads as
        // the document that was saved, byte for byte.
        QTemporaryDir cacheDir;
        QVERIFY(
            QFile::copy(QDir(dir).filePath(info.fileName), cacheDir.filePath(IoLocalCacheStore::kFileName)));
        IoLocalCacheStore cache(cacheDir.path());
        const auto loaded = awaitResult(cache.load());
        QVERIFY(loaded.ok() && loaded.value && *loaded.value);
        QCOMPARE((*loaded.value)->toEncodedJson(), state.toEncodedJson());

        const auto read = awaitResult(store.read(info.fileName));
        QVERIFY(read.ok() && read.value && *read.value);
        QCOMPARE((*read.value)->toEncodedJson(), state.toEncodedJson());
    }

    void readRefusesNamesThatAreNotBackups_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("other file") << u"velkin_offline_cache_v1.json"_s;
        QTest::newRow("climbs out") << u"../velkin_backup_20260305T091507.000000Z_load.json"_s;
        QTest::newRow("unknown reason") << u"velkin_backup_20260305T091507.000000Z_whim.json"_s;
    }

    void readRefusesNamesThatAreNotBackups()
    {
        QFETCH(QString, name);
        QTemporaryDir root;
        ManualClock clock(DateTime::fromLocal(2026, 3, 5, 9, 15));
        BackupStore store(root.filePath(u"b"_s), clock);
        // A valid document sits where the name would lead, so only the name check can refuse it.
        QDir(root.path()).mkpath(u"b"_s);
        QFile file(root.filePath(u"b/"_s + name));
        if (file.open(QIODevice::WriteOnly))
            file.write(sampleCacheState(u"x"_s, 1).toEncodedJson());
        file.close();
        const auto read = awaitResult(store.read(name));
        QVERIFY(read.ok());
        QVERIFY(!*read.value);
    }

    void oneDailyCopyPerLocalDayAndTheNewestSevenDaysStay()
    {
        QTemporaryDir root;
        const QString dir = root.filePath(u"backups"_s);
        ManualClock clock(DateTime::fromLocal(2026, 3, 1, 8, 0));
        {
            BackupStore store(dir, clock);
            QVERIFY(awaitResult(store.saveDailyIfDue(sampleCacheState(u"a"_s, 3))).ok());
            clock.advance(std::chrono::hours(10));
            QVERIFY(awaitResult(store.saveDailyIfDue(sampleCacheState(u"b"_s, 3))).ok());
            QCOMPARE(backupFiles(dir).size(), 1);
        }
        // The next run of the app, still the same day, finds the day's copy on disk.
        BackupStore store(dir, clock);
        QVERIFY(awaitResult(store.saveDailyIfDue(sampleCacheState(u"c"_s, 3))).ok());
        QCOMPARE(backupFiles(dir).size(), 1);
        QCOMPARE(listed(store).first().userId, u"u_a"_s);

        // Used on nine more days, with a pause of a week in between: the seven newest days stay.
        QList<DateTime> days;
        for (int day = 0; day < 9; ++day) {
            clock.advance(day == 4 ? std::chrono::hours(24 * 7) : std::chrono::hours(24));
            days.append(clock.now());
            QVERIFY(awaitResult(store.saveDailyIfDue(sampleCacheState(u"d%1"_s.arg(day), 2))).ok());
        }
        const QList<BackupInfo> kept = listed(store);
        QCOMPARE(kept.size(), 7);
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(kept[i].takenAt, days[8 - i]);
            QCOMPARE(kept[i].reason, BackupReason::daily);
        }
    }

    void removalCopiesAndTotalSizeAreBounded_data()
    {
        QTest::addColumn<int>("saves");
        QTest::addColumn<qint64>("maxBytesInCopies"); // the size bound, in copies of one document
        QTest::addColumn<int>("expectedKept");
        QTest::newRow("count bound") << 14 << qint64(1000) << 10;
        QTest::newRow("size bound") << 6 << qint64(3) << 3;
        QTest::newRow("one copy over the bound stays") << 3 << qint64(0) << 1;
    }

    void removalCopiesAndTotalSizeAreBounded()
    {
        QFETCH(int, saves);
        QFETCH(qint64, maxBytesInCopies);
        QFETCH(int, expectedKept);
        QTemporaryDir root;
        const QString dir = root.filePath(u"backups"_s);
        ManualClock clock(DateTime::fromLocal(2026, 3, 1, 8, 0));
        const CachedWorkspaceState state = sampleCacheState(u"s"_s, 50);
        // Every copy of this document has the same size; a little room for rounding.
        const qint64 oneCopy = state.toEncodedJson().size();
        BackupStore::Limits limits;
        limits.maxTotalBytes = maxBytesInCopies * oneCopy + oneCopy / 2;
        if (maxBytesInCopies == 0)
            limits.maxTotalBytes = 10;
        BackupStore store(dir, clock, limits);
        // A daily copy of the same size is pruned only by size, never by the removal count.
        QVERIFY(awaitResult(store.saveDailyIfDue(state)).ok());
        QList<DateTime> times;
        for (int i = 0; i < saves; ++i) {
            clock.advance(1min);
            times.append(clock.now());
            const BackupReason reason = i % 2 ? BackupReason::realtime : BackupReason::signOut;
            QVERIFY(awaitResult(store.save(state, reason)).ok());
        }
        const QList<BackupInfo> kept = listed(store);
        QList<DateTime> removalTimes;
        for (const BackupInfo &info : kept) {
            if (info.reason != BackupReason::daily)
                removalTimes.append(info.takenAt);
        }
        QCOMPARE(removalTimes.size(), expectedKept);
        // The newest stay, newest first.
        for (int i = 0; i < expectedKept; ++i)
            QCOMPARE(removalTimes[i], times[saves - 1 - i]);
        qint64 total = 0;
        for (const BackupInfo &info : kept)
            total += info.sizeBytes;
        QVERIFY(total <= std::max(limits.maxTotalBytes, kept.first().sizeBytes));
        QCOMPARE(backupFiles(dir).size(), kept.size());
    }

    void unreadableCopiesAreNotListedAndRemovalIsPerUser()
    {
        QTemporaryDir root;
        const QString dir = root.filePath(u"backups"_s);
        ManualClock clock(DateTime::fromLocal(2026, 3, 1, 8, 0));
        BackupStore store(dir, clock);
        QVERIFY(awaitResult(store.save(sampleCacheState(u"a"_s, 2), BackupReason::signOut)).ok());
        clock.advance(1min);
        QVERIFY(awaitResult(store.save(sampleCacheState(u"b"_s, 4), BackupReason::load)).ok());
        clock.advance(1min);
        QFile broken(QDir(dir).filePath(BackupStore::fileNameFor(clock.now(), BackupReason::load)));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("{\"schemaVersion\":1,\"user\":{\"id\":\"u_c\"},\"tasks\":[");
        broken.close();

        QList<BackupInfo> all = listed(store);
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].userId, u"u_b"_s);
        QCOMPARE(all[0].taskCount, 4);
        QCOMPARE(all[1].userId, u"u_a"_s);

        QVERIFY(awaitResult(store.removeAllOf(u"u_b"_s)).ok());
        all = listed(store);
        QCOMPARE(all.size(), 1);
        QCOMPARE(all[0].userId, u"u_a"_s);
    }
};

QTEST_GUILESS_MAIN(TstBackupStore)
#include "tst_backup_store.moc"
