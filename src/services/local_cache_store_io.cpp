#include "services/local_cache_store_io.h"

#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <exception>

IoLocalCacheStore::IoLocalCacheStore(QString directory, std::shared_ptr<const LocalCacheFile::Replacer> replacer)
    : _filePath(QDir(directory).filePath(kFileName)), _replacer(std::move(replacer))
{
    if (!_replacer) {
        // The default replacer is a static object: share it without ownership.
        _replacer = std::shared_ptr<const LocalCacheFile::Replacer>(std::shared_ptr<void>(),
                                                                     &LocalCacheFile::defaultReplacer());
    }
}

QString IoLocalCacheStore::_resolveFile(const QString &filePath)
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    return filePath;
}

QCoro::Task<> IoLocalCacheStore::save(CachedWorkspaceState state)
{
    // The document is taken now; it is encoded and written on the worker thread.
    QFuture<void> done = _writeChain.append([state = std::move(state), filePath = _filePath, replacer = _replacer] {
        try {
            LocalCacheFile::write(_resolveFile(filePath), state.toEncodedJsonPieces(), *replacer);
        } catch (const std::exception &) {
            // A failed cache write leaves the previous file; the next save tries again.
        }
    });
    co_await done;
}

QCoro::Task<> IoLocalCacheStore::clear()
{
    QFuture<void> done = _writeChain.append([filePath = _filePath] { LocalCacheFile::remove(_resolveFile(filePath)); });
    co_await done;
}

QCoro::Task<std::optional<CachedWorkspaceState>> IoLocalCacheStore::load()
{
    // Queued like a write, so every save and clear requested before has reached the disk.
    QFuture<std::optional<CachedWorkspaceState>> loaded =
        _writeChain.append([filePath = _filePath]() -> std::optional<CachedWorkspaceState> {
            try {
                std::optional<QByteArray> content = LocalCacheFile::read(_resolveFile(filePath));
                if (!content)
                    return std::nullopt;
                return CachedWorkspaceState::fromEncodedJson(std::move(*content));
            } catch (const std::exception &) {
                return std::nullopt;
            }
        });
    co_return co_await loaded;
}

bool IoLocalCacheStore::waitForPendingWrites(std::chrono::milliseconds bound)
{
    return _writeChain.waitUntilIdle(bound);
}

std::unique_ptr<LocalCacheStore> createLocalCacheStoreImpl()
{
    return std::make_unique<IoLocalCacheStore>(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}
