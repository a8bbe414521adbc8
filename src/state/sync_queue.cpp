/*
 * Tracks which folders, lists, tasks and preference keys still have to reach the backend, as ten
 * id sets: dirty, deleted and created for the three kinds, plus dirty preference keys. Public
 * marks pick the three sets of a kind and pass them to shared static helpers, which keep an id
 * from being dirty and deleted at once. takeBatch moves the content into a SyncBatch, and after
 * the flush restoreFailed merges what failed with marks made in the meantime. toJson and
 * loadFromJson carry the queue across runs under one shared set of keys.
 */
#include "state/sync_queue.h"

#include "models/json.h"

namespace {
namespace Keys {
// Used by both toJson and loadFromJson. Changing one of these texts makes already saved queues
// load with that set empty, so their pending changes would be forgotten.
constexpr char dirtyFolderIds[] = "dirtyFolderIds";
constexpr char deletedFolderIds[] = "deletedFolderIds";
constexpr char createdLocallyFolderIds[] = "createdLocallyFolderIds";
constexpr char dirtyListIds[] = "dirtyListIds";
constexpr char deletedListIds[] = "deletedListIds";
constexpr char createdLocallyListIds[] = "createdLocallyListIds";
constexpr char dirtyTaskIds[] = "dirtyTaskIds";
constexpr char deletedTaskIds[] = "deletedTaskIds";
constexpr char createdLocallyTaskIds[] = "createdLocallyTaskIds";
constexpr char dirtyPrefKeys[] = "dirtyPrefKeys";
} // namespace Keys
} // namespace

// A created mark merely qualifies a dirty id and needs no write of its own, so a batch holding
// nothing but created marks counts as empty.
bool SyncBatch::isEmpty() const
{
    return dirtyFolderIds.isEmpty() && deletedFolderIds.isEmpty() && dirtyListIds.isEmpty()
        && deletedListIds.isEmpty() && dirtyTaskIds.isEmpty() && deletedTaskIds.isEmpty()
        && dirtyPrefKeys.isEmpty();
}

namespace {

// Takes one member pointer per kind and applies the matching one. With a const Sets the returned
// reference is const too, which is what the const accessors below need.
template<typename Sets> auto &pick(Sets &sets, RecordKind kind, auto folder, auto list, auto task)
{
    switch (kind) {
    case RecordKind::folder:
        return sets.*folder;
    case RecordKind::list:
        return sets.*list;
    // Tasks leave the switch for the final return, so the function has a return on every path.
    // There is no default label, which lets a compiler warn when a new RecordKind is not handled;
    // until then such a kind would land in the task set.
    case RecordKind::task:
        break;
    }
    return sets.*task;
}

} // namespace

const OrderedIdSet &SyncBatch::dirtyIds(RecordKind kind) const
{
    return pick(*this, kind, &SyncBatch::dirtyFolderIds, &SyncBatch::dirtyListIds, &SyncBatch::dirtyTaskIds);
}

const OrderedIdSet &SyncBatch::deletedIds(RecordKind kind) const
{
    return pick(*this, kind, &SyncBatch::deletedFolderIds, &SyncBatch::deletedListIds,
                &SyncBatch::deletedTaskIds);
}

const OrderedIdSet &SyncBatch::createdLocallyIds(RecordKind kind) const
{
    return pick(*this, kind, &SyncBatch::createdLocallyFolderIds, &SyncBatch::createdLocallyListIds,
                &SyncBatch::createdLocallyTaskIds);
}

// The result holds references to the queue's own members, so what a helper inserts or removes
// through it changes the queue directly. It must not outlive the queue.
PendingSyncQueue::KindSets PendingSyncQueue::setsOf(RecordKind kind)
{
    switch (kind) {
    case RecordKind::folder:
        return {_dirtyFolderIds, _deletedFolderIds, _createdLocallyFolderIds};
    case RecordKind::list:
        return {_dirtyListIds, _deletedListIds, _createdLocallyListIds};
    case RecordKind::task:
        break;
    }
    return {_dirtyTaskIds, _deletedTaskIds, _createdLocallyTaskIds};
}

void PendingSyncQueue::markDirty(RecordKind kind, const QString &id)
{
    const KindSets sets = setsOf(kind);
    markDirty(sets.dirty, sets.deleted, id);
}

void PendingSyncQueue::markCreated(RecordKind kind, const QString &id)
{
    const KindSets sets = setsOf(kind);
    markCreated(sets.dirty, sets.deleted, sets.created, id);
}

void PendingSyncQueue::markDeleted(RecordKind kind, const QString &id)
{
    const KindSets sets = setsOf(kind);
    markDeleted(sets.dirty, sets.deleted, sets.created, id);
}

bool PendingSyncQueue::isDirty(RecordKind kind, const QString &id) const
{
    return dirtyIds(kind).contains(id) || deletedIds(kind).contains(id);
}

const OrderedIdSet &PendingSyncQueue::dirtyIds(RecordKind kind) const
{
    // setsOf is non-const because it hands out mutable references. The cast is sound because
    // setsOf modifies nothing and the set goes out again as const.
    return const_cast<PendingSyncQueue *>(this)->setsOf(kind).dirty;
}

const OrderedIdSet &PendingSyncQueue::deletedIds(RecordKind kind) const
{
    return const_cast<PendingSyncQueue *>(this)->setsOf(kind).deleted;
}

void PendingSyncQueue::markDirty(OrderedIdSet &dirty, const OrderedIdSet &deleted, const QString &id)
{
    // A pending deletion outranks an edit; adding the id here would ask the flush both to write
    // and to delete the same record.
    if (!deleted.contains(id))
        dirty.insert(id);
}

void PendingSyncQueue::markCreated(OrderedIdSet &dirty, OrderedIdSet &deleted, OrderedIdSet &created,
                                   const QString &id)
{
    // Bringing back a deleted id has to cancel its pending deletion, or the next flush would
    // delete the record it also writes.
    deleted.remove(id);
    created.insert(id);
    dirty.insert(id);
}

void PendingSyncQueue::markDeleted(OrderedIdSet &dirty, OrderedIdSet &deleted, OrderedIdSet &created,
                                   const QString &id)
{
    dirty.remove(id);
    // remove tells whether the id was marked as created. Creating and then deleting t1 with no
    // flush between leaves no mark, and the pending count goes from 1 to 0; deleting an edited t2
    // without a created mark moves it from dirty to deleted, and the count stays 1. Once takeBatch
    // has carried the created mark away, a deletion is recorded, since the running flush may
    // already have written the record.
    if (!created.remove(id))
        deleted.insert(id);
}

void PendingSyncQueue::markFolderCreated(const QString &id)
{
    markCreated(_dirtyFolderIds, _deletedFolderIds, _createdLocallyFolderIds, id);
}

void PendingSyncQueue::markListCreated(const QString &id)
{
    markCreated(_dirtyListIds, _deletedListIds, _createdLocallyListIds, id);
}

void PendingSyncQueue::markTaskCreated(const QString &id)
{
    markCreated(_dirtyTaskIds, _deletedTaskIds, _createdLocallyTaskIds, id);
}

void PendingSyncQueue::markFolderDeleted(const QString &id)
{
    markDeleted(_dirtyFolderIds, _deletedFolderIds, _createdLocallyFolderIds, id);
}

void PendingSyncQueue::markListDeleted(const QString &id)
{
    markDeleted(_dirtyListIds, _deletedListIds, _createdLocallyListIds, id);
}

void PendingSyncQueue::markTaskDeleted(const QString &id)
{
    markDeleted(_dirtyTaskIds, _deletedTaskIds, _createdLocallyTaskIds, id);
}

bool PendingSyncQueue::isFolderDirty(const QString &id) const
{
    return _dirtyFolderIds.contains(id) || _deletedFolderIds.contains(id);
}

bool PendingSyncQueue::isListDirty(const QString &id) const
{
    return _dirtyListIds.contains(id) || _deletedListIds.contains(id);
}

bool PendingSyncQueue::isTaskDirty(const QString &id) const
{
    return _dirtyTaskIds.contains(id) || _deletedTaskIds.contains(id);
}

bool PendingSyncQueue::hasPendingChanges() const
{
    return pendingCount() > 0;
}

// Dirty and deleted do not overlap under the marks, so a record counts once: one edited list, one
// deleted task and one changed preference give 3. Adding the created sets would count a new record
// twice.
qsizetype PendingSyncQueue::pendingCount() const
{
    return _dirtyFolderIds.size() + _deletedFolderIds.size() + _dirtyListIds.size() + _deletedListIds.size()
        + _dirtyTaskIds.size() + _deletedTaskIds.size() + _dirtyPrefKeys.size();
}

// Exchanging with an empty set leaves the queue ready for marks made during the flush. Until
// restoreFailed runs, ids in the batch no longer show as dirty or deleted here, and failures not
// handed back are lost. The initializers must keep the order in which SyncBatch declares its
// members.
SyncBatch PendingSyncQueue::takeBatch()
{
    SyncBatch batch {
        .dirtyFolderIds = std::exchange(_dirtyFolderIds, {}),
        .deletedFolderIds = std::exchange(_deletedFolderIds, {}),
        .createdLocallyFolderIds = std::exchange(_createdLocallyFolderIds, {}),
        .dirtyListIds = std::exchange(_dirtyListIds, {}),
        .deletedListIds = std::exchange(_deletedListIds, {}),
        .createdLocallyListIds = std::exchange(_createdLocallyListIds, {}),
        .dirtyTaskIds = std::exchange(_dirtyTaskIds, {}),
        .deletedTaskIds = std::exchange(_deletedTaskIds, {}),
        .createdLocallyTaskIds = std::exchange(_createdLocallyTaskIds, {}),
        .dirtyPrefKeys = std::exchange(_dirtyPrefKeys, {}),
    };
    return batch;
}

// Merges one kind's failures into sets that may have gained marks since takeBatch. The three loops
// depend on their order: writes decide what is dirty, created marks follow from that, and
// deletions come last so that they override both edits and restored writes.
void PendingSyncQueue::restoreKind(OrderedIdSet &dirty, OrderedIdSet &deleted, OrderedIdSet &created,
                                   const FailedSyncParts::Kind &failed)
{
    for (const QString &id : failed.failedWrites) {
        if (!deleted.contains(id))
            dirty.insert(id);
    }
    for (const QString &id : failed.failedCreatedLocally) {
        // If new task t1 fails to write and was deleted during the flush, the loop above skipped
        // it, so it gets no created mark and its deletion stays queued. If it was not deleted, it
        // is dirty again and regains the mark.
        if (dirty.contains(id))
            created.insert(id);
    }
    for (const QString &id : failed.failedDeletes) {
        // An edit made during the flush was accepted because takeBatch had emptied the deleted
        // set; it is dropped here so the id is not in both sets.
        dirty.remove(id);
        deleted.insert(id);
    }
}

void PendingSyncQueue::restoreFailed(const FailedSyncParts &failed)
{
    restoreKind(_dirtyFolderIds, _deletedFolderIds, _createdLocallyFolderIds, failed.folders);
    restoreKind(_dirtyListIds, _deletedListIds, _createdLocallyListIds, failed.lists);
    restoreKind(_dirtyTaskIds, _deletedTaskIds, _createdLocallyTaskIds, failed.tasks);
    for (const QString &key : failed.failedPrefKeys)
        _dirtyPrefKeys.insert(key);
}

void PendingSyncQueue::clear()
{
    *this = PendingSyncQueue();
}

// The arrays are allocated from the given allocator, so the returned value must not be used after
// that allocator is gone. Empty sets are written as empty arrays.
rapidjson::Value PendingSyncQueue::toJson(rapidjson::Document::AllocatorType &allocator) const
{
    rapidjson::Value obj(rapidjson::kObjectType);
    const auto add = [&](const char *key, const OrderedIdSet &set) {
        rapidjson::Value array(rapidjson::kArrayType);
        array.Reserve(rapidjson::SizeType(set.size()), allocator);
        for (const QString &id : set.values())
            array.PushBack(Json::string(id, allocator), allocator);
        // StringRef stores the pointer without copying the text, which works because the keys have
        // static storage. AddMember moves the array into obj and leaves the local value null.
        obj.AddMember(rapidjson::StringRef(key), array, allocator);
    };
    add(Keys::dirtyFolderIds, _dirtyFolderIds);
    add(Keys::deletedFolderIds, _deletedFolderIds);
    add(Keys::createdLocallyFolderIds, _createdLocallyFolderIds);
    add(Keys::dirtyListIds, _dirtyListIds);
    add(Keys::deletedListIds, _deletedListIds);
    add(Keys::createdLocallyListIds, _createdLocallyListIds);
    add(Keys::dirtyTaskIds, _dirtyTaskIds);
    add(Keys::deletedTaskIds, _deletedTaskIds);
    add(Keys::createdLocallyTaskIds, _createdLocallyTaskIds);
    add(Keys::dirtyPrefKeys, _dirtyPrefKeys);
    return obj;
}

// Reads one array leniently, so a damaged entry costs itself and not the rest: ["a", "", 5, "b"]
// gives a and b.
OrderedIdSet PendingSyncQueue::_readStringSet(const rapidjson::Value &map, const char *key)
{
    OrderedIdSet set;
    const rapidjson::Value *value = Json::member(map, key);
    if (!value || !value->IsArray())
        return set;
    for (const auto &element : value->GetArray()) {
        if (element.IsString() && element.GetStringLength() > 0)
            set.insert(Json::toQString(element));
    }
    return set;
}

void PendingSyncQueue::loadFromJson(const rapidjson::Value &map)
{
    clear();
    _dirtyFolderIds = _readStringSet(map, Keys::dirtyFolderIds);
    _deletedFolderIds = _readStringSet(map, Keys::deletedFolderIds);
    _createdLocallyFolderIds = _readStringSet(map, Keys::createdLocallyFolderIds);
    _dirtyListIds = _readStringSet(map, Keys::dirtyListIds);
    _deletedListIds = _readStringSet(map, Keys::deletedListIds);
    _createdLocallyListIds = _readStringSet(map, Keys::createdLocallyListIds);
    _dirtyTaskIds = _readStringSet(map, Keys::dirtyTaskIds);
    _deletedTaskIds = _readStringSet(map, Keys::deletedTaskIds);
    _createdLocallyTaskIds = _readStringSet(map, Keys::createdLocallyTaskIds);
    _dirtyPrefKeys = _readStringSet(map, Keys::dirtyPrefKeys);
}
