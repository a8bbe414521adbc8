/*
 * Keeps copies of the workspace state as single files whose names hold the time and the reason, so
 * ordering and pruning need no index and no look inside. The public operations pack their disk
 * work into closures, append them to _chain and await the result. Saving writes the new copy first
 * and prunes afterwards. Files whose names do not parse are neither listed, read nor removed.
 */
#include "services/backup_store.h"

#include "services/local_cache_store_file.h"

#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(velkinBackups, "velkin.backups")

namespace {

// The name becomes part of the file name, so changing it would make existing copies with the old
// name unrecognisable; the text can change freely.
struct NamedReason
{
    BackupReason reason;
    QString name;
    QString text;
};

// The one table behind the lookups in both directions. A new reason needs a row here with a name
// of letters only, since parseFileName accepts nothing else; without a row its name is empty and
// its copies would not be found again.
const QList<NamedReason> &reasons()
{
    static const QList<NamedReason> all {
        {BackupReason::daily, u"daily"_s, u"Daily copy"_s},
        {BackupReason::load, u"load"_s, u"Before a sync removed records"_s},
        {BackupReason::realtime, u"realtime"_s, u"Before the server removed records"_s},
        {BackupReason::sessionEnded, u"session"_s, u"Before the session ended"_s},
        {BackupReason::signOut, u"signOut"_s, u"Before signing out"_s},
        {BackupReason::accountDeletion, u"accountDeletion"_s, u"Before deleting the account"_s},
    };
    return all;
}

struct Entry
{
    QString fileName;
    DateTime takenAt;
    BackupReason reason;
    qint64 size;
};

// The backups in directory, newest first.
QList<Entry> entries(const QString &directory)
{
    QList<Entry> out;
    const QDir dir(directory);
    const QFileInfoList files =
        dir.entryInfoList({BackupStore::kFilePrefix + u"*.json"_s}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : files) {
        // The wildcard is looser than the real format, so a file such as a renamed copy can match
        // it and is passed over here.
        if (const auto parsed = BackupStore::parseFileName(file.fileName()))
            out.append({file.fileName(), parsed->first, parsed->second, file.size()});
    }
    // prune depends on this order, because it walks the list and keeps what it meets first.
    std::sort(out.begin(), out.end(), [](const Entry &a, const Entry &b) { return a.takenAt > b.takenAt; });
    return out;
}

// Keeps the newest daily and removal copies up to their numbers, then drops the oldest until
// the total fits; the newest copy stays even when it alone is larger.
void prune(const QString &directory, const BackupStore::Limits &limits)
{
    QDir dir(directory);
    int dailies = 0;
    int removals = 0;
    qint64 total = 0;
    bool first = true;
    // A dropped copy does not add to the total, so an older, smaller one may still fit. With a
    // limit of 100 and sizes 60, 50 and 30 from newest to oldest, 60 stays, 50 would make 110 and
    // goes, and 30 makes 90 and stays.
    for (const Entry &entry : entries(directory)) {
        const bool isDaily = entry.reason == BackupReason::daily;
        // Every reason other than daily shares the removals count.
        const int kept = isDaily ? ++dailies : ++removals;
        const bool overCount = kept > (isDaily ? limits.dailyCopies : limits.removalCopies);
        // first stays true until a copy has been kept, which exempts that copy from the size
        // limit.
        const bool overSize = !first && total + entry.size > limits.maxTotalBytes;
        if (overCount || overSize) {
            dir.remove(entry.fileName);
            continue;
        }
        total += entry.size;
        first = false;
    }
}

QStringList taskIdsOf(const CachedWorkspaceState &state);

std::optional<BackupInfo> writeCopy(const QString &directory, const CachedWorkspaceState &state,
                                    DateTime takenAt, BackupReason reason, const BackupStore::Limits &limits)
{
    QString name = BackupStore::fileNameFor(takenAt, reason);
    QString path = QDir(directory).filePath(name);
    LocalCacheFile::makePrivate(directory, path);
    // Two copies in the same microsecond (of any reason): the later one a microsecond on, so the
    // order of the copies stays the order they were taken in.
    const auto taken = [&directory](const QString &fileName) {
        // The last underscore is the one before the reason, as reason names contain none, so the
        // wildcard finds copies of the same instant whatever their reason.
        const QString stamp = fileName.left(fileName.lastIndexOf(u'_'));
        return !QDir(directory).entryList({stamp + u"_*.json"_s}, QDir::Files | QDir::Hidden).isEmpty();
    };
    while (taken(name)) {
        // takenAt itself moves on, so the returned info agrees with the name on disk.
        takenAt = DateTime::fromMicrosSinceEpoch(takenAt.microsSinceEpoch() + 1);
        name = BackupStore::fileNameFor(takenAt, reason);
        path = QDir(directory).filePath(name);
    }
    // A failed write and an exception both return before prune, so a copy that was not made never
    // costs an older one.
    try {
        if (LocalCacheFile::write(path, state.toEncodedJsonPieces())
            == LocalCacheFile::WriteOutcome::failed) {
            qCWarning(velkinBackups) << "cannot write the backup" << path;
            return std::nullopt;
        }
    } catch (const std::exception &) {
        return std::nullopt;
    }
    prune(directory, limits);
    // Pruning can remove the copy just written, for instance when the clock was set back and
    // newer-dated copies already fill the limit; the caller is then told that there is no backup.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return BackupInfo {name,
                       takenAt,
                       reason,
                       state.user().id(),
                       int(state.tasks().size()),
                       int(state.customLists().size()),
                       QFileInfo(path).size(),
                       taskIdsOf(state)};
}

QStringList taskIdsOf(const CachedWorkspaceState &state)
{
    QStringList ids;
    ids.reserve(state.tasks().size());
    for (const TodoTask &task : state.tasks())
        ids.append(task.id());
    return ids;
}

// A file that cannot be read and one that cannot be decoded look the same to callers: nullopt.
std::optional<CachedWorkspaceState> readCopy(const QString &path)
{
    std::optional<QByteArray> content = LocalCacheFile::read(path);
    if (!content)
        return std::nullopt;
    try {
        return CachedWorkspaceState::fromEncodedJson(std::move(*content));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

QString backupReasonName(BackupReason reason)
{
    for (const NamedReason &r : reasons()) {
        if (r.reason == reason)
            return r.name;
    }
    return {};
}

std::optional<BackupReason> backupReasonFromName(const QString &name)
{
    for (const NamedReason &r : reasons()) {
        if (r.name == name)
            return r.reason;
    }
    return std::nullopt;
}

QString backupReasonText(BackupReason reason)
{
    for (const NamedReason &r : reasons()) {
        if (r.reason == reason)
            return r.text;
    }
    return {};
}

BackupStore::BackupStore(QString directory, const Clock &clock, Limits limits)
    : _directory(std::move(directory)), _clock(clock), _limits(limits)
{ }

QString BackupStore::fileNameFor(const DateTime &takenAt, BackupReason reason)
{
    const qint64 micros = takenAt.microsSinceEpoch();
    // Division truncates toward zero, so times before 1970 are rounded down by hand to keep the
    // fraction from going negative. For -1 microsecond this gives second -1 and fraction 999999.
    const qint64 seconds = micros >= 0
        ? micros / DateTime::kMicrosPerSecond
        : (micros - DateTime::kMicrosPerSecond + 1) / DateTime::kMicrosPerSecond;
    const qint64 fraction = micros - seconds * DateTime::kMicrosPerSecond;
    const QString stamp = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(u"yyyyMMdd'T'HHmmss"_s);
    // The fraction is padded to the six digits parseFileName expects: 42 becomes 000042.
    return kFilePrefix + stamp + u'.' + QString::number(fraction).rightJustified(6, u'0') + u'Z' + u'_'
        + backupReasonName(reason) + u".json"_s;
}

// The inverse of fileNameFor. Digits that form no real date, such as a month 13, and unknown
// reasons are rejected even though the pattern matches.
std::optional<std::pair<DateTime, BackupReason>> BackupStore::parseFileName(const QString &fileName)
{
    static const QRegularExpression pattern(
        u"^velkin_backup_(\\d{8}T\\d{6})\\.(\\d{6})Z_([A-Za-z]+)\\.json$"_s);
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    const std::optional<BackupReason> reason = backupReasonFromName(match.captured(3));
    QDateTime stamp = QDateTime::fromString(match.captured(1), u"yyyyMMdd'T'HHmmss"_s);
    if (!reason || !stamp.isValid())
        return std::nullopt;
    // This relabels the parsed digits as UTC without shifting them, matching the UTC stamp in the
    // name.
    stamp.setTimeSpec(Qt::UTC);
    const qint64 micros =
        stamp.toSecsSinceEpoch() * DateTime::kMicrosPerSecond + match.captured(2).toLongLong();
    return std::pair {DateTime::fromMicrosSinceEpoch(micros), *reason};
}

QCoro::Task<std::optional<BackupInfo>> BackupStore::save(CachedWorkspaceState state, BackupReason reason)
{
    QFuture<std::optional<BackupInfo>> done =
        _chain.append([state = std::move(state), reason, takenAt = _clock.now(), directory = _directory,
                       limits = _limits] { return writeCopy(directory, state, takenAt, reason, limits); });
    co_return co_await done;
}

QCoro::Task<> BackupStore::saveDailyIfDue(CachedWorkspaceState state)
{
    const DateTime now = _clock.now();
    const QDate today = now.localDate();
    if (_dailyTakenOn == today)
        co_return;
    // The day is marked before the work is awaited, so a second call on the same day returns at
    // once even while the first is still under way.
    _dailyTakenOn = today;
    QFuture<void> done =
        _chain.append([state = std::move(state), now, today, directory = _directory, limits = _limits] {
            // The mark lives only in memory, so the directory is searched for a daily copy left by
            // an earlier run. Stamps are UTC but the comparison uses local dates, so a new day
            // starts at local midnight.
            for (const Entry &entry : entries(directory)) {
                if (entry.reason == BackupReason::daily && entry.takenAt.localDate() == today)
                    return;
            }
            writeCopy(directory, state, now, BackupReason::daily, limits);
        });
    co_await done;
}

QCoro::Task<QList<BackupInfo>> BackupStore::list()
{
    QFuture<QList<BackupInfo>> done = _chain.append([directory = _directory] {
        QList<BackupInfo> out;
        for (const Entry &entry : entries(directory)) {
            // The owner and the counts are not in the file name, so each copy is decoded in full;
            // one that cannot be decoded is left out but stays on disk.
            const std::optional<CachedWorkspaceState> state =
                readCopy(QDir(directory).filePath(entry.fileName));
            if (!state)
                continue;
            out.append({entry.fileName, entry.takenAt, entry.reason, state->user().id(),
                        int(state->tasks().size()), int(state->customLists().size()), entry.size,
                        taskIdsOf(*state)});
        }
        return out;
    });
    co_return co_await done;
}

QCoro::Task<std::optional<CachedWorkspaceState>> BackupStore::read(QString fileName)
{
    // The pattern admits no path separator, so a name that passes cannot lead out of the backup
    // directory.
    if (!parseFileName(fileName))
        co_return std::nullopt;
    QFuture<std::optional<CachedWorkspaceState>> done =
        _chain.append([path = QDir(_directory).filePath(fileName)] { return readCopy(path); });
    co_return co_await done;
}

QCoro::Task<> BackupStore::removeAllOf(QString userId)
{
    // Today's daily copy may be among those removed, so the mark is cleared and the next
    // saveDailyIfDue looks at the directory again.
    _dailyTakenOn.reset();
    QFuture<void> done = _chain.append([directory = _directory, userId] {
        QDir dir(directory);
        for (const Entry &entry : entries(directory)) {
            const std::optional<CachedWorkspaceState> state = readCopy(dir.filePath(entry.fileName));
            // A copy that cannot be decoded has no known owner and is therefore kept.
            if (state && state->user().id() == userId)
                dir.remove(entry.fileName);
        }
    });
    co_await done;
}
