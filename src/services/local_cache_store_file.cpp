#include "services/local_cache_store_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <cstdint>
#include <limits>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif
#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(velkinCache, "velkin.cache")

namespace LocalCacheFile {

namespace {

// Forces written data of an open file to the disk.
bool syncToDisk(QFileDevice &file)
{
    if (!file.flush())
        return false;
#if defined(Q_OS_UNIX)
    return ::fsync(file.handle()) == 0;
#elif defined(Q_OS_WIN)
    return ::_commit(file.handle()) == 0;
#else
    return true;
#endif
}

// Makes a rename in directory durable. Windows needs nothing here: the rename is journalled.
void syncDirectory(const QString &directory)
{
#if defined(Q_OS_UNIX)
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
#else
    Q_UNUSED(directory);
#endif
}

// The cache holds the user's name, address and tasks: the file is for the user alone.
void restrictToOwner(QFileDevice &file)
{
#if defined(Q_OS_UNIX)
    ::fchmod(file.handle(), S_IRUSR | S_IWUSR);
#else
    Q_UNUSED(file);
#endif
}

#if defined(Q_OS_UNIX)
void narrowMode(const QString &path, mode_t allowed)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status
    {
    };
    if (::lstat(name.constData(), &status) != 0 || S_ISLNK(status.st_mode))
        return;
    if ((status.st_mode & 07777 & ~allowed) != 0 && ::chmod(name.constData(), status.st_mode & allowed) != 0)
        qCWarning(velkinCache) << "cannot narrow the mode of" << path;
}
#endif

// A buffer of tens of megabytes (the cache of 100,000 tasks) is faulted in 2 MiB pages instead of
// 4 KiB ones where the system lets a program ask for that: thousands fewer page faults on a load.
void adviseLargePages(char *data, std::size_t size)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr std::size_t kLargePage = std::size_t(2) << 20;
    // The whole large pages inside the buffer, found as offsets from its start.
    const std::size_t skip = (kLargePage - reinterpret_cast<std::uintptr_t>(data) % kLargePage) % kLargePage;
    const std::size_t length = size > skip ? (size - skip) & ~(kLargePage - 1) : 0;
    if (length > 0)
        ::madvise(data + skip, length, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

bool writeAll(QFileDevice &file, const QByteArrayList &content)
{
    for (const QByteArray &piece : content) {
        if (file.write(piece) != piece.size())
            return false;
    }
    return true;
}

bool writeDirectly(const QString &path, const QByteArrayList &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    restrictToOwner(file);
    return writeAll(file, content) && syncToDisk(file);
}

class DefaultReplacer final : public Replacer
{
};

} // namespace

Replacer::Result Replacer::commit(QSaveFile &file) const
{
    if (file.commit())
        return Result::replaced;
    return file.error() == QFileDevice::RenameError ? Result::renameFailed : Result::failed;
}

const Replacer &defaultReplacer()
{
    static const DefaultReplacer replacer;
    return replacer;
}

void makePrivate(const QString &directory, const QString &path)
{
    QDir().mkpath(directory);
#if defined(Q_OS_UNIX)
    narrowMode(directory, S_IRWXU);
    narrowMode(path, S_IRUSR | S_IWUSR);
#else
    Q_UNUSED(path);
#endif
}

QString temporaryPath(const QString &path)
{
    return path + u".tmp"_s;
}

WriteOutcome write(const QString &path, const QByteArrayList &content, const Replacer &replacer)
{
    // QSaveFile writes a temporary file in the same directory, syncs it to disk on commit and
    // renames it over the old file, so the old content stays until the new one is complete.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(velkinCache) << "cannot create a temporary file for" << path << file.errorString();
        return WriteOutcome::failed;
    }
    restrictToOwner(file);
    // Written data waits in the file's buffer; a full disk shows only when it is flushed, and
    // QSaveFile::commit() would rename a cut-short file over the good one.
    if (!writeAll(file, content) || !syncToDisk(file)) {
        qCWarning(velkinCache) << "cannot write the cache" << path << file.errorString();
        file.cancelWriting();
        return WriteOutcome::failed;
    }
    switch (replacer.commit(file)) {
    case Replacer::Result::replaced:
        syncDirectory(QFileInfo(path).absolutePath());
        return WriteOutcome::replaced;
    case Replacer::Result::renameFailed:
        break;
    case Replacer::Result::failed:
        qCWarning(velkinCache) << "cannot commit the cache" << path << file.errorString();
        return WriteOutcome::failed;
    }

    // The platform refused to replace the file: write the content into it instead.
    const bool written = writeDirectly(path, content);
    QFile::remove(temporaryPath(path));
    if (!written) {
        qCWarning(velkinCache) << "cannot write the cache directly" << path;
        return WriteOutcome::failed;
    }
    return WriteOutcome::wroteDirectly;
}

std::optional<QByteArray> read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One buffer of the file's size, filled by the read itself (no zeroing, no growing), which the
    // decoder then parses in place.
    const qint64 expected = file.size();
    QByteArray content;
    if (expected > 0 && expected < std::numeric_limits<qsizetype>::max()) {
        content = QByteArray(qsizetype(expected), Qt::Uninitialized);
        adviseLargePages(content.data(), std::size_t(content.size()));
        qint64 got = 0;
        while (got < expected) {
            const qint64 count = file.read(content.data() + got, expected - got);
            if (count < 0)
                return std::nullopt;
            if (count == 0)
                break;
            got += count;
        }
        content.truncate(qsizetype(got));
    }
    // Whatever the file gained since its size was taken (or all of it, where there is no size).
    content += file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return content;
}

void remove(const QString &path)
{
    QFile::remove(path);
    QFile::remove(temporaryPath(path));
    // A crash between naming the temporary file and the rename leaves it as "<name>.XXXXXX".
    const QFileInfo info(path);
    QDir directory = info.absoluteDir();
    const QStringList leftovers =
        directory.entryList({info.fileName() + u".??????"_s}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &leftover : leftovers)
        directory.remove(leftover);
    syncDirectory(info.absolutePath());
}

} // namespace LocalCacheFile
