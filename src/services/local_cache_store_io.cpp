#include "services/local_cache_store_io.h"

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

struct MappedRead
{
    bool blank = false;
    std::optional<CachedWorkspaceState> state;
};

// The file decoded from its pages mapped into memory; none where it cannot be mapped (empty, or
// a file system without mappings), so the caller reads it instead. The mapping ends here, before
// the file may be renamed.
std::optional<MappedRead> decodeMapped(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0
        || file.size() >= std::numeric_limits<qsizetype>::max())
        return std::nullopt;
    const qint64 size = file.size();
    uchar *const pages = file.map(0, size);
    if (!pages)
        return std::nullopt;
    const QByteArrayView text(reinterpret_cast<const char *>(pages), qsizetype(size));
    MappedRead read;
    read.blank = text.trimmed().isEmpty();
    if (!read.blank) {
        try {
            read.state = CachedWorkspaceState::fromEncodedText(text);
        } catch (const std::exception &) { }
    }
    file.unmap(pages);
    return read;
}

} // namespace

QCoro::Task<> IoLocalCacheStore::save(CachedWorkspaceState state)
{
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
    QFuture<void> done =
        _writeChain.append([filePath = _filePath] { LocalCacheFile::remove(_resolveFile(filePath)); });
    co_await done;
}

QCoro::Task<std::optional<CachedWorkspaceState>> IoLocalCacheStore::load()
{
    // Queued like a write, so every save and clear requested before has reached the disk.
    const QString aside = setAsideName(_clock.now());
    QFuture<LoadResult> loaded = _writeChain.append([filePath = _filePath, aside]() -> LoadResult {
        const QString path = _resolveFile(filePath);
        // Nothing there, or something that is no file (a directory in the way): nothing to keep.
        if (!QFileInfo(path).isFile())
            return {};
        // Mapped rather than read where it can be: the decoder only reads the task entries, so
        // they are taken from the file's pages as the system holds them, without first clearing
        // and filling a buffer of the file's size (most of the read at 100,000 tasks).
        if (std::optional<MappedRead> mapped = decodeMapped(path)) {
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

std::unique_ptr<LocalCacheStore> createLocalCacheStoreImpl()
{
    return std::make_unique<IoLocalCacheStore>(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}
