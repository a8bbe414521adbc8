// The offline cache read at the very start of the process: on a thread of its own from the first
// lines of main, while the window system, the fonts and the QML engine are set up. The store's
// first load of that file takes what it read instead of reading the file again.
#pragma once

#include "services/cached_workspace_state.h"

#include <QString>

#include <future>
#include <optional>

// The cache file decoded from its pages mapped into memory (the decoder only reads the task
// entries, so nothing of the file's size is cleared, filled or copied).
struct MappedCacheRead
{
    bool blank = false; // only white space
    std::optional<CachedWorkspaceState> state; // none when it is no cache document
};

// None where the file cannot be opened or mapped (missing, empty, a file system without
// mappings): the caller reads it instead. The mapping has ended on return, so the file may be
// renamed.
std::optional<MappedCacheRead> readMappedCacheFile(const QString &path);

class LocalCachePrefetch
{
public:
    // Starts reading filePath. One per process at a time, held by the start for the run.
    explicit LocalCachePrefetch(QString filePath);
    // Waits for the read when it was never taken.
    ~LocalCachePrefetch();
    LocalCachePrefetch(const LocalCachePrefetch &) = delete;
    LocalCachePrefetch &operator=(const LocalCachePrefetch &) = delete;

    // Returns once the read has ended (taken or not).
    void waitUntilRead() const
    {
        if (_read.valid())
            _read.wait();
    }

    // What the prefetch of filePath read, once it has (waits for it); none when no prefetch of
    // that file runs in this process, or it was taken already. Any thread.
    static std::optional<std::optional<MappedCacheRead>> take(const QString &filePath);

private:
    QString _filePath;
    std::future<std::optional<MappedCacheRead>> _read;
};
