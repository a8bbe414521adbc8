// The offline cache kept in one JSON file, "velkin_offline_cache_v1.json" in the application-support
// directory. File work (encoding included) runs on one worker thread in call order, so a save never
// stalls the GUI thread and a load sees every earlier save and clear.
#pragma once

#include "services/local_cache_store.h"
#include "services/local_cache_store_file.h"
#include "services/local_cache_store_write_chain.h"

#include <QString>
#include <memory>

class IoLocalCacheStore final : public LocalCacheStore
{
public:
    static inline const QString kFileName = QStringLiteral("velkin_offline_cache_v1.json");

    // directory: where the file lives; created with all missing parents when first needed.
    // replacer: how a written temporary file takes the cache file's place (tests swap it).
    explicit IoLocalCacheStore(QString directory,
                               std::shared_ptr<const LocalCacheFile::Replacer> replacer = nullptr);
    // Finishes every queued save and clear first.
    ~IoLocalCacheStore() override = default;

    QCoro::Task<std::optional<CachedWorkspaceState>> load() override;
    QCoro::Task<> save(CachedWorkspaceState state) override;
    QCoro::Task<> clear() override;
    bool waitForPendingWrites(std::chrono::milliseconds bound) override;

    // The cache file's path (the directory may not exist yet).
    QString filePath() const { return _filePath; }

private:
    // The cache file, after making sure its directory exists. Runs on the worker thread.
    static QString _resolveFile(const QString &filePath);

    QString _filePath;
    std::shared_ptr<const LocalCacheFile::Replacer> _replacer;
    // Last member: destroyed first, so queued work finishes while the rest is still alive.
    LocalCacheWriteChain _writeChain;
};

// The file store in QStandardPaths::AppDataLocation (application "Velkin", no organisation).
std::unique_ptr<LocalCacheStore> createLocalCacheStoreImpl();
