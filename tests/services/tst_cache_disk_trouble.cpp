// Disk trouble under the offline cache: a directory that cannot be created, a read-only file
// system, a full disk and the cache file replaced by a directory. The store swallows each failure
// without touching the last good file, the controller goes on in memory and says so in the status
// line, and the next write that can succeed brings the file back and clears the line. Tests run as root,
// where permission bits stop no write, so "not writable" is a path below a regular file and a read-only
// tmpfs; the tmpfs cases skip when mounting is not allowed here.
#include "controller_fixture.h"
#include "services/local_cache_store_io.h"
#include "support/await.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using velkin::test::awaitResult;

namespace {

const AppUser kUser(u"u1"_s, u"Ada"_s, u"ada@example.org"_s);

// A small tmpfs mounted for one test and gone with it.
class SmallTmpfs
{
public:
    explicit SmallTmpfs(const QString &path) : _path(QFile::encodeName(path))
    {
        QDir().mkpath(path);
        if (::mount("tmpfs", _path.constData(), "tmpfs", 0, "size=64k") == 0)
            _mounted = true;
        else
            _error = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallTmpfs()
    {
        if (_mounted)
            ::umount2(_path.constData(), MNT_DETACH);
    }
    bool isMounted() const { return _mounted; }
    QString error() const { return _error; }
    bool setReadOnly(bool readOnly)
    {
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return ::mount("tmpfs", _path.constData(), "tmpfs", flags, "size=64k") == 0;
    }

private:
    QByteArray _path;
    bool _mounted = false;
    QString _error;
};

// Writes until the file system is full; true when it is.
bool fillUp(const QString &path)
{
    QFile filler(path);
    if (!filler.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(1024, 'f');
    while (filler.write(block) == block.size() && filler.flush()) { }
    return filler.error() != QFileDevice::NoError;
}

QStringList taskTitles(const std::optional<CachedWorkspaceState> &state)
{
    QStringList titles;
    if (state) {
        for (const TodoTask &task : state->tasks())
            titles << task.title();
    }
    titles.sort();
    return titles;
}

} // namespace

class TstCacheDiskTrouble : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesFailQuietlyAndRecover_data()
    {
        QTest::addColumn<QString>("trouble");
        // Whether the last good file is still readable while the trouble lasts.
        QTest::addColumn<bool>("lastFileKept");
        QTest::newRow("directory below a regular file") << u"parent is a file"_s << false;
        QTest::newRow("cache file replaced by a directory") << u"file is a directory"_s << false;
        QTest::newRow("read-only file system") << u"read-only"_s << true;
        QTest::newRow("disk full") << u"disk full"_s << true;
    }

    void writesFailQuietlyAndRecover()
    {
        QFETCH(QString, trouble);
        QFETCH(bool, lastFileKept);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const bool onTmpfs = trouble == u"read-only" || trouble == u"disk full";
        const QString parent = root.filePath(u"support"_s);
        const QString directory = onTmpfs ? parent : parent + u"/Velkin"_s;
        std::unique_ptr<SmallTmpfs> tmpfs;
        if (onTmpfs) {
            tmpfs = std::make_unique<SmallTmpfs>(directory);
            if (!tmpfs->isMounted())
                QSKIP(qPrintable(u"cannot mount a tmpfs here (needs root with CAP_SYS_ADMIN): "_s
                                 + tmpfs->error()));
        }

        auto clock = std::make_unique<ManualClock>(DateTime::fromLocal(2025, 6, 18, 10, 30));
        RecordingReminderBackend reminders;
        auto store = std::make_shared<IoLocalCacheStore>(directory);
        ControllerServices services {clock.get(), clock.get(), &reminders};
        services.cacheStore = store;
        TodoController c(std::move(services));
        TodoControllerTestAccess::signInWithoutRepository(c, kUser);

        const auto writeAndLoad = [&] {
            const bool flushed = awaitResult(c.flushLocalCache()).ok();
            const bool idle = store->waitForPendingWrites(10s);
            auto loaded = awaitResult(store->load());
            return std::tuple {flushed && idle, loaded.ok() ? *loaded.value : std::nullopt};
        };

        c.addTask(u"Before"_s);
        auto [written, loaded] = writeAndLoad();
        QVERIFY(written);
        QCOMPARE(taskTitles(loaded), QStringList {u"Before"_s});

        if (trouble == u"parent is a file") {
            QVERIFY(QDir(parent).removeRecursively());
            QFile blocker(parent);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else if (trouble == u"file is a directory") {
            QVERIFY(QFile::remove(store->filePath()));
            QVERIFY(QDir().mkpath(store->filePath()));
        } else if (trouble == u"read-only") {
            QVERIFY(tmpfs->setReadOnly(true));
        } else {
            QVERIFY(fillUp(directory + u"/filler"_s));
        }

        // Writes fail without an error reaching the controller, and without a hang.
        c.addTask(u"During"_s);
        c.addTask(u"During, again"_s);
        std::tie(written, loaded) = writeAndLoad();
        QVERIFY(written);
        QCOMPARE(taskTitles(loaded), lastFileKept ? QStringList {u"Before"_s} : QStringList());
        // The sidebar's status line says so for as long as writes fail.
        QVERIFY(c.isCacheWriteFailing());
        QVERIFY(c.cacheProblemMessage().contains(u"lost when Velkin closes"_s));
        QStringList inMemory;
        for (const TodoTask &task : c.allTasks())
            inMemory << task.title();
        inMemory.sort();
        QCOMPARE(inMemory, (QStringList {u"Before"_s, u"During"_s, u"During, again"_s}));

        if (trouble == u"parent is a file") {
            QVERIFY(QFile::remove(parent));
        } else if (trouble == u"file is a directory") {
            QVERIFY(QDir(store->filePath()).removeRecursively());
        } else if (trouble == u"read-only") {
            QVERIFY(tmpfs->setReadOnly(false));
        } else {
            QVERIFY(QFile::remove(directory + u"/filler"_s));
        }

        // The next write brings the whole workspace back, and leaves no temporary files.
        c.addTask(u"After"_s);
        std::tie(written, loaded) = writeAndLoad();
        QVERIFY(written);
        QCOMPARE(taskTitles(loaded),
                 (QStringList {u"After"_s, u"Before"_s, u"During"_s, u"During, again"_s}));
        QVERIFY(!c.isCacheWriteFailing());
        QCOMPARE(c.cacheProblemMessage(), QString());
        QCOMPARE(QDir(directory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList {IoLocalCacheStore::kFileName});
    }

    // A cache file that cannot be read at start is kept beside the cache and the app says so
    // (for the rest of the run) instead of overwriting it silently.
    void unreadableCacheAtStartIsKeptAndSaid()
    {
        QTemporaryDir root;
        const QString directory = root.filePath(u"Velkin"_s);
        QVERIFY(QDir().mkpath(directory));
        auto clock = std::make_unique<ManualClock>(DateTime::fromLocal(2025, 6, 18, 10, 30));
        RecordingReminderBackend reminders;
        auto store = std::make_shared<IoLocalCacheStore>(directory, nullptr, *clock);
        QFile broken(store->filePath());
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(
            R"({"schemaVersion":1,"user":{"id":"u1","name":"Ada"},"tasks":[{"id":"t1","payload":{"title":)");
        broken.close();

        ControllerServices services {clock.get(), clock.get(), &reminders};
        services.cacheStore = store;
        TodoController c(std::move(services));
        QVERIFY(awaitResult(c.bootstrapSession()).ok());

        const QString kept = IoLocalCacheStore::setAsideName(clock->now());
        QVERIFY(QFile::exists(QDir(directory).filePath(kept)));
        QVERIFY2(c.cacheProblemMessage().contains(u"could not be read"_s)
                     && c.cacheProblemMessage().contains(kept),
                 qPrintable(c.cacheProblemMessage()));
        QVERIFY(!c.isCacheWriteFailing());
    }
};

QTEST_GUILESS_MAIN(TstCacheDiskTrouble)
#include "tst_cache_disk_trouble.moc"
