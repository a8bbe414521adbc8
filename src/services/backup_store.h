// Rolling copies of the offline cache document beside it, so that work removed by a sync step
// (a load that finds the rows gone, a burst of realtime deletions, a session refused at start,
// sign-out) can be brought back. Each copy is a complete cache document in the cache's own
// format, written atomically and readable only by the user; the copies are kept to a bounded
// number and size, the oldest going first.
#pragma once

#include "core/clock.h"
#include "core/date_time.h"
#include "services/cached_workspace_state.h"
#include "services/local_cache_store_write_chain.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// Why a copy was taken.
enum class BackupReason {
    daily, // the first save of a local day
    load, // a load from the backend was about to remove many records
    realtime, // a burst of deletions from the backend was removing many records
    sessionEnded, // the backend refused the session at start and the offline copy was cleared
    signOut, // signing out cleared the offline copy
    accountDeletion, // deleting the account was about to clear the offline copy
};

QString backupReasonName(BackupReason reason);
std::optional<BackupReason> backupReasonFromName(const QString &name);
// "Daily", "Before a sync removed records", ... for the backup list.
QString backupReasonText(BackupReason reason);

struct BackupInfo
{
    QString fileName; // names the backup for read(); no directory part
    DateTime takenAt;
    BackupReason reason = BackupReason::daily;
    QString userId;
    int taskCount = 0;
    int listCount = 0;
    qint64 sizeBytes = 0;
    QStringList taskIds; // to tell how many tasks a restore would bring back
};

class BackupStore
{
public:
    struct Limits
    {
        int dailyCopies = 7; // one per local day, the newest days kept
        int removalCopies = 10; // copies taken before a removal, the newest kept
        qint64 maxTotalBytes = 64LL * 1024 * 1024; // all copies together; the newest always stays
    };

    static inline const QString kFilePrefix = QStringLiteral("velkin_backup_");

    // directory: where the copies live (created 0700 when first needed).
    BackupStore(QString directory, const Clock &clock, Limits limits);
    BackupStore(QString directory, const Clock &clock)
        : BackupStore(std::move(directory), clock, Limits()) { }
    ~BackupStore() = default;

    // Writes state as a copy taken now for reason, then prunes. The copy's description, or none
    // when it could not be written.
    QCoro::Task<std::optional<BackupInfo>> save(CachedWorkspaceState state, BackupReason reason);
    // Writes the day's copy unless one of this local day exists already. Cheap when it does: the
    // answer is remembered for the rest of the day.
    QCoro::Task<> saveDailyIfDue(CachedWorkspaceState state);
    // Every readable copy, newest first.
    QCoro::Task<QList<BackupInfo>> list();
    // The document of one copy; none when it is missing, unreadable, or the name is not one of ours.
    QCoro::Task<std::optional<CachedWorkspaceState>> read(QString fileName);
    // Removes every copy of the user's (after the account's data was deleted at the user's request).
    QCoro::Task<> removeAllOf(QString userId);

    // For quitting and tests: blocks until queued file work is done or bound has passed.
    bool waitForPendingWrites(std::chrono::milliseconds bound) { return _chain.waitUntilIdle(bound); }

    QString directory() const { return _directory; }
    // "velkin_backup_20261231T144000.123456Z_load.json"; the time is UTC.
    static QString fileNameFor(const DateTime &takenAt, BackupReason reason);
    // The time and reason a file name carries; none for a name that is not a backup's.
    static std::optional<std::pair<DateTime, BackupReason>> parseFileName(const QString &fileName);

private:
    QString _directory;
    const Clock &_clock;
    Limits _limits;
    std::optional<QDate> _dailyTakenOn; // GUI thread only
    // Last member: destroyed first, so queued work finishes while the rest is still alive.
    LocalCacheWriteChain _chain;
};
