#include "services/local_cache_store_io.h"

#include "services/local_cache_prefetch.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <exception>
#include <limits>
#include <rapidjson/document.h>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(velkinCacheStore, "velkin.cache.store")

IoLocalCacheStore::IoLocalCacheStore(QString directory,
                                     std::shared_ptr<const LocalCacheFile::Replacer> replacer,
                                     const Clock &clock)
    : _filePath(QDir(directory).filePath(kFileName)), _replacer(std::move(replacer)), _clock(clock)
{
    if (!_replacer) {
        // The default replacer is a static object: share it without ownership.
        _replacer = std::shared_ptr<const LocalCacheFile::Replacer>(std::shared_ptr<void>(),
                                                                    &LocalCacheFile::defaultReplacer());
    }
}

QString IoLocalCacheStore::_resolveFile(const QString &filePath)
{
    LocalCacheFile::makePrivate(QFileInfo(filePath).absolutePath(), filePath);
    return filePath;
}

QString IoLocalCacheStore::setAsideName(const DateTime &when)
{
    return QFileInfo(kFileName).completeBaseName() + u".unreadable-"_s
        + when.toUtcQDateTime().toString(u"yyyy-MM-dd'T'HH-mm-ss'Z'"_s) + u".json"_s;
}

namespace {

struct LoadResult
{
    std::optional<CachedWorkspaceState> state;
    std::optional<QString> setAsideFile;
};

// Why content is no cache document, for the log; it failed to decode as one.
QString unreadableReason(const QByteArray &content)
{
    rapidjson::Document document;
    document.Parse(content.constData(), size_t(content.size()));
    if (document.HasParseError())
        return u"it is not valid JSON (%1 bytes)"_s.arg(content.size());
    return u"it is JSON but not a usable cache document (wrong types, no usable user, or another format)"_s;
}

// Moves the unreadable file out of the way under a name with the time, so the next save does not
// overwrite what it held (offline changes among it). Only the newest such copy is kept.
std::optional<QString> setAside(const QString &filePath, const QString &name, const QString &reason)
{
    QDir directory = QFileInfo(filePath).absoluteDir();
    const QString pattern = QFileInfo(filePath).completeBaseName() + u".unreadable-*.json"_s;
    for (const QString &older : directory.entryList({pattern}, QDir::Files | QDir::Hidden))
        directory.remove(older);
    if (!QFile::rename(filePath, directory.filePath(name))) {
        qCWarning(velkinCacheStore) << "the cache file could not be read (" << reason
                                    << ") and could not be kept aside either; it will be replaced";
        return std::nullopt;
    }
    qCWarning(velkinCacheStore).noquote()
        << "the cache file could not be read:" << reason << "- kept as" << name;
    return name;
}

} // namespace

QCoro::Task<> IoLocalCacheStore::save(CachedWorkspaceState state)
{
    _untouched = false;
    // The document is taken now; it is encoded and written on the worker thread.
    QFuture<bool> done =
        _writeChain.append([state = std::move(state), filePath = _filePath, replacer = _replacer] {
            try {
                return LocalCacheFile::write(_resolveFile(filePath), state.toEncodedJsonPieces(), *replacer)
                    != LocalCacheFile::WriteOutcome::failed;
            } catch (const std::exception &) {
                // A failed cache write leaves the previous file; the next save tries again.
                return false;
            }
        });
    // Nothing of this store is touched after the wait: the store may be gone by then.
    const std::shared_ptr<bool> failing = _writeFailing;
    *failing = !co_await done;
}

QCoro::Task<> IoLocalCacheStore::clear()
{
    _untouched = false;
    QFuture<void> done =
        _writeChain.append([filePath = _filePath] { LocalCacheFile::remove(_resolveFile(filePath)); });
    co_await done;
}

QCoro::Task<std::optional<CachedWorkspaceState>> IoLocalCacheStore::load()
{
    // Queued like a write, so every save and clear requested before has reached the disk.
    const QString aside = setAsideName(_clock.now());
    const bool first = std::exchange(_untouched, false);
    QFuture<LoadResult> loaded = _writeChain.append([filePath = _filePath, aside, first]() -> LoadResult {
        const QString path = _resolveFile(filePath);
        // Nothing there, or something that is no file (a directory in the way): nothing to keep.
        if (!QFileInfo(path).isFile())
            return {};
        // Taken from the read begun at the start of the process when this is the first thing
        // done with the file; else mapped rather than read where it can be: the decoder only
        // reads the task entries, so they are taken from the file's pages as the system holds
        // them, without first clearing and filling a buffer of the file's size (most of the read
        // at 100,000 tasks).
        std::optional<std::optional<MappedCacheRead>> prefetched;
        if (first)
            prefetched = LocalCachePrefetch::take(filePath);
        std::optional<MappedCacheRead> mapped =
            prefetched ? std::move(*prefetched) : readMappedCacheFile(path);
        if (mapped) {
            if (mapped->blank)
                return {};
            if (mapped->state)
                return {std::move(mapped->state), std::nullopt};
        } else {
            std::optional<QByteArray> content = LocalCacheFile::read(path);
            if (!content)
                return {std::nullopt, setAside(path, aside, u"it cannot be opened or read"_s)};
            // A file of only white space holds nothing worth keeping (looked at without a copy).
            if (QByteArrayView(*content).trimmed().isEmpty())
                return {};
            try {
                // Decoding parses in place: the content is handed over, not copied.
                if (std::optional<CachedWorkspaceState> state =
                        CachedWorkspaceState::fromEncodedJson(std::move(*content)))
                    return {std::move(state), std::nullopt};
            } catch (const std::exception &) { }
        }
        const std::optional<QByteArray> again = LocalCacheFile::read(path);
        return {std::nullopt,
                setAside(path, aside, again ? unreadableReason(*again) : u"it cannot be read"_s)};
    });
    LoadResult result = co_await loaded;
    if (result.setAsideFile)
        _setAsideFile = result.setAsideFile;
    co_return std::move(result.state);
}

bool IoLocalCacheStore::waitForPendingWrites(std::chrono::milliseconds bound)
{
    return _writeChain.waitUntilIdle(bound);
}

QString IoLocalCacheStore::appFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(kFileName);
}

std::unique_ptr<LocalCacheStore> createLocalCacheStoreImpl()
{
    return std::make_unique<IoLocalCacheStore>(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}
