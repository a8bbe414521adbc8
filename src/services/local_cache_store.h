// Where the controller keeps its offline copy of the signed-in user's workspace between runs.
// Every operation is asynchronous; the file store does its file work off the GUI thread.
#pragma once

#include "services/cached_workspace_state.h"

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class LocalCacheStore
{
public:
    virtual ~LocalCacheStore() = default;

    // The stored document, after every save and clear requested earlier; none when there is none
    // or it cannot be read.
    virtual QCoro::Task<std::optional<CachedWorkspaceState>> load() = 0;
    // Stores state as it is at the call (later changes of the workspace do not reach this write).
    // Completes when the write is done; failures are not reported.
    virtual QCoro::Task<> save(CachedWorkspaceState state) = 0;
    // Removes the stored document. Failures are not reported.
    virtual QCoro::Task<> clear() = 0;

    // Blocks the calling thread until every save and clear requested so far has finished, or bound
    // has passed. True when nothing is left. For quitting: the last change must reach the disk.
    virtual bool waitForPendingWrites(std::chrono::milliseconds bound) = 0;

    // True from a save that could not reach the disk (full, read-only, no permission) until a
    // later save succeeds. Changes made meanwhile live only in memory.
    virtual bool isWriteFailing() const { return false; }
    // The file name under which load() kept a cache file it could not read, handed out once;
    // none when there was no such file.
    virtual std::optional<QString> takeSetAsideFile() { return std::nullopt; }
};

// The store of this platform: the file store in the application-support directory.
std::unique_ptr<LocalCacheStore> createPlatformLocalCacheStore();
