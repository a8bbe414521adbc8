// Kills a process that keeps writing the offline cache, at random moments, and checks after each
// kill that the file on disk is one complete document that was written.
#include "cache_test_workspace.h"
#include "services/local_cache_store_io.h"
#include "support/await.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr int kKills = 50;

// The document a writer tagged "r<run>g<n>t<tasks>" wrote, rebuilt from the tag in the file.
std::optional<QByteArray> expectedText(const CachedWorkspaceState &read)
{
    static const QRegularExpression tagPattern(u"^u_(r\\d+g\\d+t(\\d+))$"_s);
    const QRegularExpressionMatch match = tagPattern.match(read.user().id());
    if (!match.hasMatch())
        return std::nullopt;
    return velkin::test::sampleCacheState(match.captured(1), match.captured(2).toInt()).toEncodedJson();
}

} // namespace

class TstLocalCacheStoreCrash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWriterLeavesACompleteDocument();
};

void TstLocalCacheStoreCrash::killedWriterLeavesACompleteDocument()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QRandomGenerator random(20250309); // fixed seed: the same kill pattern every run
    const QString path = dir.filePath(IoLocalCacheStore::kFileName);
    QSet<QString> seen;

    for (int run = 0; run < kKills; ++run) {
        QProcess writer;
        writer.setProgram(QStringLiteral(VELKIN_CACHE_WRITER_CHILD));
        writer.setArguments({dir.path(), QString::number(run)});
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start();
        QVERIFY(writer.waitForStarted());
        // Most runs are killed somewhere after their first complete write; the others possibly
        // during it, while the previous run's document is still the one on disk.
        if (run == 0 || run % 4 != 3) {
            QVERIFY2(writer.waitForReadyRead(30000), "the writer never finished a first write");
            QCOMPARE(writer.readLine().trimmed(), QByteArray("ready"));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(25000)));
        writer.kill(); // SIGKILL: no clean-up of any kind
        QVERIFY(writer.waitForFinished());
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(u"no cache file after kill %1"_s.arg(run)));
        const QByteArray onDisk = file.readAll();
        const std::optional<CachedWorkspaceState> read = CachedWorkspaceState::fromEncodedJson(onDisk);
        QVERIFY2(read,
                 qPrintable(u"unreadable cache after kill %1 (%2 bytes)"_s.arg(run).arg(onDisk.size())));
        QCOMPARE(expectedText(*read), std::optional<QByteArray>(onDisk));
        seen.insert(read->user().id());

        // The store itself reads it back the same way.
        IoLocalCacheStore store(dir.path());
        auto loaded = velkin::test::awaitResult(store.load());
        QVERIFY(loaded.ok() && loaded.value->has_value());
        QCOMPARE((*loaded.value)->toEncodedJson(), onDisk);
    }
    // The kills fell on different moments of the writing: many documents were seen.
    QVERIFY2(seen.size() > kKills / 2, qPrintable(u"only %1 different documents"_s.arg(seen.size())));
    qInfo() << "documents seen:" << seen.size()
            << "files left in the directory:" << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
}

QTEST_GUILESS_MAIN(TstLocalCacheStoreCrash)
#include "tst_local_cache_store_crash.moc"
