// The pending-change queue: ids of folders, lists and tasks changed, created or deleted on this
// device and not yet written to the backend, plus changed preference keys. Ids only, never
// contents. Owned by the sync engine; saved in the offline cache; drained batch by batch.
#pragma once

#include "state/ordered_id_set.h"
#include "state/record_kind.h"

#include <QStringList>

#include <rapidjson/document.h>

// A snapshot of the queue taken for one flush; every set is an independent copy.
struct SyncBatch
{
    OrderedIdSet dirtyFolderIds;
    OrderedIdSet deletedFolderIds;
    OrderedIdSet createdLocallyFolderIds;
    OrderedIdSet dirtyListIds;
    OrderedIdSet deletedListIds;
    OrderedIdSet createdLocallyListIds;
    OrderedIdSet dirtyTaskIds;
    OrderedIdSet deletedTaskIds;
    OrderedIdSet createdLocallyTaskIds;
    OrderedIdSet dirtyPrefKeys;

    // Nothing to write or delete (the created-locally sets are not looked at).
    bool isEmpty() const;

    // The sets above of one kind.
    const OrderedIdSet &dirtyIds(RecordKind kind) const;
    const OrderedIdSet &deletedIds(RecordKind kind) const;
    const OrderedIdSet &createdLocallyIds(RecordKind kind) const;
};

// What failed in one flush, per kind: writes that failed, deletions that failed, and the batch's
// created-locally ids whose write failed.
struct FailedSyncParts
{
    struct Kind
    {
        QStringList failedWrites;
        QStringList failedDeletes;
        QStringList failedCreatedLocally;
    };
    Kind folders;
    Kind lists;
    Kind tasks;
    QStringList failedPrefKeys;

    Kind &of(RecordKind kind)
    {
        return kind == RecordKind::folder ? folders : kind == RecordKind::list ? lists : tasks;
    }
};

class PendingSyncQueue
{
public:
    // Marks never fail. Dirty: ignored while the id is marked deleted. Created: un-deletes and
    // marks created and dirty. Deleted: drops dirty and created marks; recorded as deleted only
    // when the record was not created locally (a never-written record leaves no trace).
    void markFolderDirty(const QString &id) { markDirty(_dirtyFolderIds, _deletedFolderIds, id); }
    void markListDirty(const QString &id) { markDirty(_dirtyListIds, _deletedListIds, id); }
    void markTaskDirty(const QString &id) { markDirty(_dirtyTaskIds, _deletedTaskIds, id); }
    void markPrefDirty(const QString &key) { _dirtyPrefKeys.insert(key); }
    void markFolderCreated(const QString &id);
    void markListCreated(const QString &id);
    void markTaskCreated(const QString &id);
    void markFolderDeleted(const QString &id);
    void markListDeleted(const QString &id);
    void markTaskDeleted(const QString &id);

    // Dirty or deleted: a pending local change that remote data must not overwrite.
    bool isFolderDirty(const QString &id) const;
    bool isListDirty(const QString &id) const;
    bool isTaskDirty(const QString &id) const;
    bool isPrefDirty(const QString &key) const { return _dirtyPrefKeys.contains(key); }
    bool isFolderDeleted(const QString &id) const { return _deletedFolderIds.contains(id); }
    bool isListDeleted(const QString &id) const { return _deletedListIds.contains(id); }
    bool isTaskDeleted(const QString &id) const { return _deletedTaskIds.contains(id); }

    // The marks and sets above, by kind.
    void markDirty(RecordKind kind, const QString &id);
    void markCreated(RecordKind kind, const QString &id);
    void markDeleted(RecordKind kind, const QString &id);
    bool isDirty(RecordKind kind, const QString &id) const;
    const OrderedIdSet &dirtyIds(RecordKind kind) const;
    const OrderedIdSet &deletedIds(RecordKind kind) const;

    // Any dirty or deleted id or dirty preference key.
    bool hasPendingChanges() const;
    // Sizes of the dirty and deleted sets plus dirtyPrefKeys (created-locally not counted).
    qsizetype pendingCount() const;

    // Copies everything into a batch and empties the queue.
    SyncBatch takeBatch();
    // Puts failed parts of a batch back: folders, lists, tasks, then preferences. A failed write is
    // skipped when the id was deleted meanwhile; a failed deletion wins over later edits.
    void restoreFailed(const FailedSyncParts &failed);
    void clear();

    // {"dirtyFolderIds": [...], ... "dirtyPrefKeys": [...]}: ten arrays in a fixed order.
    rapidjson::Value toJson(rapidjson::Document::AllocatorType &allocator) const;
    // Replaces the whole content. Never fails: a key that is not an array leaves its set empty;
    // elements that are not non-empty strings are skipped.
    void loadFromJson(const rapidjson::Value &map);

    const OrderedIdSet &dirtyFolderIds() const { return _dirtyFolderIds; }
    const OrderedIdSet &deletedFolderIds() const { return _deletedFolderIds; }
    const OrderedIdSet &createdLocallyFolderIds() const { return _createdLocallyFolderIds; }
    const OrderedIdSet &dirtyListIds() const { return _dirtyListIds; }
    const OrderedIdSet &deletedListIds() const { return _deletedListIds; }
    const OrderedIdSet &createdLocallyListIds() const { return _createdLocallyListIds; }
    const OrderedIdSet &dirtyTaskIds() const { return _dirtyTaskIds; }
    const OrderedIdSet &deletedTaskIds() const { return _deletedTaskIds; }
    const OrderedIdSet &createdLocallyTaskIds() const { return _createdLocallyTaskIds; }
    const OrderedIdSet &dirtyPrefKeys() const { return _dirtyPrefKeys; }

private:
    struct KindSets
    {
        OrderedIdSet &dirty;
        OrderedIdSet &deleted;
        OrderedIdSet &created;
    };
    KindSets setsOf(RecordKind kind);

    static void markDirty(OrderedIdSet &dirty, const OrderedIdSet &deleted, const QString &id);
    static void markCreated(OrderedIdSet &dirty, OrderedIdSet &deleted, OrderedIdSet &created,
                            const QString &id);
    static void markDeleted(OrderedIdSet &dirty, OrderedIdSet &deleted, OrderedIdSet &created,
                            const QString &id);
    static void restoreKind(OrderedIdSet &dirty, OrderedIdSet &deleted, OrderedIdSet &created,
                            const FailedSyncParts::Kind &failed);
    static OrderedIdSet _readStringSet(const rapidjson::Value &map, const char *key);

    OrderedIdSet _dirtyFolderIds;
    OrderedIdSet _deletedFolderIds;
    OrderedIdSet _createdLocallyFolderIds;
    OrderedIdSet _dirtyListIds;
    OrderedIdSet _deletedListIds;
    OrderedIdSet _createdLocallyListIds;
    OrderedIdSet _dirtyTaskIds;
    OrderedIdSet _deletedTaskIds;
    OrderedIdSet _createdLocallyTaskIds;
    OrderedIdSet _dirtyPrefKeys;
};
