// The offline cache kept in one JSON file, "velkin_offline_cache_v1.json" in the application-support
// directory. File work (encoding included) runs on one worker thread in call order, so a save never
// stalls the GUI thread and a load sees every earlier save and clear. The file holds the user's
// name, address and every task: on POSIX systems the directory is kept at 0700 and the file at
// 0600, and wider modes found at start are narrowed (on Windows the per-user application-data
// folder's access rules apply). A file that cannot be read is set aside beside it, not replaced.
#pragma once

#include "core/clock.h"
#include "services/local_cache_store.h"
#include "services/local_cache_store_file.h"
#include "services/local_cache_store_write_chain.h"

#include <QString>

#include <memory>
#include <utility>

class IoLocalCacheStore final : public LocalCacheStore
{
public:
    static inline const QString kFileName = QStringLiteral("velkin_offline_cache_v1.json");

    // directory: where the file lives; created with all missing parents when first needed.
    // replacer: how a written temporary file takes the cache file's place (tests swap it).
    // clock names the set-aside copy of an unreadable file.
    explicit IoLocalCacheStore(QString directory,
                               std::shared_ptr<const LocalCacheFile::Replacer> replacer = nullptr,
                               const Clock &clock = systemClock());
    // Finishes every queued save and clear first.
    ~IoLocalCacheStore() override = default;

    QCoro::Task<std::optional<CachedWorkspaceState>> load() override;
    QCoro::Task<> save(CachedWorkspaceState state) override;
    QCoro::Task<> clear() override;
    bool waitForPendingWrites(std::chrono::milliseconds bound) override;
    bool isWriteFailing() const override { return *_writeFailing; }
    std::optional<QString> takeSetAsideFile() override { return std::exchange(_setAsideFile, std::nullopt); }

    // "velkin_offline_cache_v1.unreadable-<UTC time>.json": the name an unreadable file is kept under.
    static QString setAsideName(const DateTime &when);

    // The cache file's path (the directory may not exist yet).
    QString filePath() const { return _filePath; }
    // The path of the app's own cache file, the one createLocalCacheStoreImpl() stores in.
    static QString appFilePath();

private:
    // The cache file, after making sure its directory exists. Runs on the worker thread.
    static QString _resolveFile(const QString &filePath);

    QString _filePath;
    std::shared_ptr<const LocalCacheFile::Replacer> _replacer;
    const Clock &_clock;
    // Both touched on the GUI thread only, where the operations complete. The flag is shared with
    // the save in flight: that save may finish after the store is gone, and must not touch it.
    std::shared_ptr<bool> _writeFailing = std::make_shared<bool>(false);
    std::optional<QString> _setAsideFile;
    // No save, clear or load asked for yet: a first load may take the start's early read.
    bool _untouched = true;
    // Last member: destroyed first, so queued work finishes while the rest is still alive.
    LocalCacheWriteChain _writeChain;
};

// The file store in QStandardPaths::AppDataLocation (application "Velkin", no organisation).
std::unique_ptr<LocalCacheStore> createLocalCacheStoreImpl();
