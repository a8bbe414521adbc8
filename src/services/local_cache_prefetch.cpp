#include "services/local_cache_prefetch.h"

#include "services/local_cache_store_file.h"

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
}

namespace {

// The start's read runs before the single-instance check, so a second start reads the file while
// the running app may replace it. Windows refuses to replace or cut a file that another process
// has mapped (the running app's save would fail), so there the file is read, closed, and decoded
// from memory; elsewhere a mapping keeps the file it was made of while a new one takes its name.
std::optional<MappedCacheRead> readAtStart(const QString &path)
{
#if defined(Q_OS_WIN)
    std::optional<QByteArray> content = LocalCacheFile::read(path);
    if (!content || content->isEmpty())
        return std::nullopt;
    MappedCacheRead read;
    read.blank = QByteArrayView(*content).trimmed().isEmpty();
    if (!read.blank) {
        try {
            read.state = CachedWorkspaceState::fromEncodedJson(std::move(*content));
        } catch (const std::exception &) { }
    }
    return read;
#else
    return readMappedCacheFile(path);
#endif
}

} // namespace

LocalCachePrefetch::LocalCachePrefetch(QString filePath)
    : _filePath(std::move(filePath)),
      _read(std::async(std::launch::async, [path = _filePath] { return readAtStart(path); }))
{
    const std::lock_guard lock(prefetchMutex());
    if (!runningPrefetch())
        runningPrefetch() = this;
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
