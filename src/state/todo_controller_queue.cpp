// The queueing hooks: after a command has changed the workspace, record the changed ids in the
// pending sync queue. Only a signed-in session with a repository records anything, so demo mode
// and a signed-out workspace are never cached or synced.
#include "state/todo_controller.h"

void TodoController::_queueCreated(RecordKind kind, const QString &id)
{
    if (!_canQueue())
        return;
    _syncQueue.markCreated(kind, id);
    _afterQueueMutation();
}

void TodoController::_queueChange(RecordKind kind, const QString &id, bool debounceCache)
{
    if (!_canQueue())
        return;
    _syncQueue.markDirty(kind, id);
    _afterQueueMutation(debounceCache);
}

void TodoController::_queueDeleted(RecordKind kind, const QString &id)
{
    if (!_canQueue())
        return;
    _syncQueue.markDeleted(kind, id);
    _afterQueueMutation();
}

void TodoController::_queuePrefChange(const QString &key)
{
    if (!_canQueue())
        return;
    _syncQueue.markPrefDirty(key);
    _afterQueueMutation();
}
