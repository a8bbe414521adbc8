// Changes made on other devices, as the repository's realtime subscription delivers them. An
// event is dropped when it is the echo of this device's own write (the row was flushed less
// than six seconds ago) or when the row has a pending local change, which the next flush writes.
#include "core/async.h"
#include "models/json.h"
#include "services/todo_repository.h"
#include "state/todo_controller.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kSelfWriteTtlMicros = 6 * DateTime::kMicrosPerSecond;

} // namespace

void TodoController::_startRealtimeSync(const QString &userId)
{
    if (!_repository)
        return;
    // The repository may outlive the controller (a waiting coroutine holds it).
    QPointer<TodoController> self(this);
    _repository->subscribeToWorkspace(userId, [self](const RealtimeRowEvent &event) {
        if (self)
            self->applyRealtimeEvent(event);
    });
}

void TodoController::_endRealtimeSubscription()
{
    if (_repository)
        velkin::startDetached(_repository->unsubscribe());
}

void TodoController::_resetPreferenceRowIds()
{
    if (_repository)
        _repository->resetPreferenceRowIds();
}

void TodoController::_pruneExpiredSelfWrites()
{
    const DateTime now = _now();
    for (auto it = _recentSelfWrites.begin(); it != _recentSelfWrites.end();) {
        if (it.value().microsTo(now) > kSelfWriteTtlMicros)
            it = _recentSelfWrites.erase(it);
        else
            ++it;
    }
}

void TodoController::_applySmartThemesJson(const QString &text)
{
    const Json::ParseResult parsed = Json::parse(text.toUtf8());
    if (!parsed.ok() || !parsed.document.IsObject())
        return;
    QList<TodoList> lists = _lists;
    for (TodoList &list : lists) {
        if (!list.isSmart())
            continue;
        const rapidjson::Value *name = Json::member(parsed.document, list.id().toUtf8().constData());
        if (name && name->IsString())
            list = list.copyWith({.themeId = scenicThemeFromName(Json::toQString(*name))});
    }
    _lists = std::move(lists);
}

void TodoController::applyRealtimeEvent(const RealtimeRowEvent &event)
{
    // A message still on its way when the session ended.
    if (!_currentUser || _isDemoMode)
        return;
    _pruneExpiredSelfWrites();
    const QString selfWriteKey = event.table == RealtimeTable::userPrefs
        ? u"userPrefs:"_s + event.key.value_or(event.rowId)
        : realtimeTableName(event.table) + u':' + event.rowId;
    if (_recentSelfWrites.contains(selfWriteKey))
        return;
    // The running flush took the record out of the queue, but until its write succeeds it is
    // still a change of this device's: taking the remote version now would have the flush, or
    // its retry, write that version back over newer ones, or delete what is on screen.
    if (_inFlightRecords.contains(selfWriteKey))
        return;

    _noteRealtimeRemoval(event);
    const bool isDelete = event.action == RealtimeRowAction::remove;
    const QString &id = event.rowId;
    switch (event.table) {
    case RealtimeTable::folders: {
        if (_syncQueue.isFolderDirty(id))
            return;
        QList<TodoFolder> folders = _folders;
        const qsizetype i = _folderIndex(id);
        if (isDelete) {
            if (i >= 0)
                folders.removeAt(i);
        } else {
            if (!event.folder)
                return;
            if (i >= 0)
                folders[i] = *event.folder;
            else
                folders.append(*event.folder);
        }
        _folders = std::move(folders);
        break;
    }
    case RealtimeTable::lists: {
        if (_syncQueue.isListDirty(id))
            return;
        QList<TodoList> lists = _lists;
        const qsizetype i = _listIndex(id);
        if (isDelete) {
            if (i >= 0 && !lists[i].isSmart())
                lists.removeAt(i);
            if (_selectedListId == id)
                _selectedListId = SmartListIds::myDay;
        } else {
            if (!event.list)
                return;
            if (i >= 0)
                lists[i] = *event.list;
            else
                lists.append(*event.list);
        }
        _lists = std::move(lists);
        break;
    }
    case RealtimeTable::tasks: {
        if (_syncQueue.isTaskDirty(id))
            return;
        QList<TodoTask> tasks = _tasks;
        const qsizetype i = _taskIndex(id);
        if (isDelete) {
            if (i >= 0)
                tasks.removeAt(i);
            if (_selectedTaskId == id)
                _selectedTaskId.reset();
        } else {
            if (!event.task)
                return;
            if (i >= 0)
                tasks[i] = *event.task;
            else
                tasks.prepend(*event.task);
            std::stable_sort(tasks.begin(), tasks.end(),
                             [](const TodoTask &a, const TodoTask &b) { return a.createdAt() > b.createdAt(); });
        }
        _tasks = std::move(tasks);
        break;
    }
    case RealtimeTable::userPrefs: {
        if (!event.key || _syncQueue.isPrefDirty(*event.key) || isDelete || !event.value)
            return;
        if (*event.key == kDarkModePrefKey)
            _isDarkMode = *event.value == u"true";
        else if (*event.key == kSmartThemesPrefKey)
            _applySmartThemesJson(*event.value);
        else
            return;
        break;
    }
    }
    _persistLocalCache();
    notifyListeners();
}
