#include "services/local_cache_prefetch.h"

#include <QFile>

#include <exception>
#include <limits>
#include <mutex>
#include <utility>

namespace {

std::mutex &prefetchMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The prefetch of this process, until it is taken or ends.
LocalCachePrefetch *&runningPrefetch()
{
    static LocalCachePrefetch *running = nullptr;
    return running;
}

} // namespace

std::optional<MappedCacheRead> readMappedCacheFile(const QString &path)
{
#if defined(Q_OS_WIN)
    // Read as before there (see the constructor below).
    Q_UNUSED(path);
    return std::nullopt;
#else
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0
        || file.size() >= std::numeric_limits<qsizetype>::max())
        return std::nullopt;
    const qint64 size = file.size();
    uchar *const pages = file.map(0, size);
    if (!pages)
        return std::nullopt;
    const QByteArrayView text(reinterpret_cast<const char *>(pages), qsizetype(size));
    MappedCacheRead read;
    read.blank = text.trimmed().isEmpty();
    if (!read.blank) {
        try {
            read.state = CachedWorkspaceState::fromEncodedText(text);
        } catch (const std::exception &) { }
    }
    file.unmap(pages);
    return read;
#endif
}

LocalCachePrefetch::LocalCachePrefetch(QString filePath) : _filePath(std::move(filePath))
{
#if defined(Q_OS_WIN)
    // Not on Windows: a second start's mapping would make the running app's save fail (Windows
    // refuses to replace a mapped file). The store reads the file itself there, as it always did.
#else
    _read = std::async(std::launch::async, [path = _filePath] { return readMappedCacheFile(path); });
    const std::lock_guard lock(prefetchMutex());
    if (!runningPrefetch())
        runningPrefetch() = this;
#endif
}

LocalCachePrefetch::~LocalCachePrefetch()
{
    {
        const std::lock_guard lock(prefetchMutex());
        if (runningPrefetch() == this)
            runningPrefetch() = nullptr;
    }
    if (_read.valid())
        _read.wait();
}

std::optional<std::optional<MappedCacheRead>> LocalCachePrefetch::take(const QString &filePath)
{
    std::future<std::optional<MappedCacheRead>> read;
    {
        const std::lock_guard lock(prefetchMutex());
        LocalCachePrefetch *const running = runningPrefetch();
        if (!running || running->_filePath != filePath)
            return std::nullopt;
        runningPrefetch() = nullptr;
        read = std::move(running->_read);
    }
    return read.get();
}
