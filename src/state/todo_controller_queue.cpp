// The queueing hooks: after a command has changed the workspace, record the changed ids in the
// pending sync queue. Only a signed-in session with a repository records anything, so demo mode
// and a signed-out workspace are never cached or synced.
#include "state/todo_controller.h"

void TodoController::_queueFolderCreated(const QString &id)
{
    if (!_canQueue())
        return;
    _syncQueue.markFolderCreated(id);
    _afterQueueMutation();
}

void TodoController::_queueFolderChange(const QString &id)
{
    if (!_canQueue())
        return;
    _syncQueue.markFolderDirty(id);
    _afterQueueMutation();
}

void TodoController::_queueFolderDeleted(const QString &id)
{
    if (!_canQueue())
        return;
    _syncQueue.markFolderDeleted(id);
    _afterQueueMutation();
}

void TodoController::_queueListCreated(const QString &id)
{
    if (!_canQueue())
        return;
    _syncQueue.markListCreated(id);
    _afterQueueMutation();
}

void TodoController::_queueListChange(const QString &id)
{
    if (!_canQueue())
        return;
    _syncQueue.markListDirty(id);
    _afterQueueMutation();
}

void TodoController::_queueListDeleted(const QString &id)
{
    if (!_canQueue())
        return;
    _syncQueue.markListDeleted(id);
    _afterQueueMutation();
}

void TodoController::_queueTaskCreated(const QString &id)
{
    if (!_canQueue())
        return;
    _syncQueue.markTaskCreated(id);
    _afterQueueMutation();
}

void TodoController::_queueTaskChange(const QString &id, bool debounceCache)
{
    if (!_canQueue())
        return;
    _syncQueue.markTaskDirty(id);
    _afterQueueMutation(debounceCache);
}

void TodoController::_queueTaskDeleted(const QString &id)
{
    if (!_canQueue())
        return;
    _syncQueue.markTaskDeleted(id);
    _afterQueueMutation();
}

void TodoController::_queuePrefChange(const QString &key)
{
    if (!_canQueue())
        return;
    _syncQueue.markPrefDirty(key);
    _afterQueueMutation();
}
