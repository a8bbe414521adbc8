// The controller's side of the offline cache: building the document of the current workspace,
// writing it (at once, or 150 ms after the last key stroke while a title or note is typed) and
// installing a loaded document as the workspace. Nothing is cached in demo mode or signed out.
#include "core/async.h"
#include "models/json.h"
#include "services/local_cache_store.h"
#include "state/todo_controller.h"

#include <QPointer>

#include <algorithm>
#include <rapidjson/document.h>

using namespace Qt::StringLiterals;

CachedWorkspaceState::Prefs TodoController::_currentPrefsMap() const
{
    return {{kDarkModePrefKey, _isDarkMode ? u"true"_s : u"false"_s},
            {kSmartThemesPrefKey, _workspace.smartThemesJson()}};
}

std::optional<CachedWorkspaceState> TodoController::_buildCachedState() const
{
    if (!_currentUser || _isDemoMode || _sessionEnding)
        return std::nullopt;
    // Records of a running flush are still pending until their writes succeed: a quit or a
    // crash before the answers must find them queued (the upserts are idempotent, so sending
    // one again does no harm).
    const PendingSyncQueue queue = _sync->queueWithInFlight();
    QList<TodoList> customLists;
    for (const TodoList &list : _workspace.lists()) {
        if (!list.isSmart())
            customLists.append(list);
    }
    CachedWorkspaceState::Fields fields;
    fields.schemaVersion = CachedWorkspaceState::kSchemaVersion;
    fields.user = *_currentUser;
    fields.folders = _workspace.folders();
    fields.customLists = std::move(customLists);
    fields.tasks = _workspace.tasks();
    fields.prefs = _currentPrefsMap();
    fields.pendingQueue = CachedWorkspaceState::shareJson(
        [&queue](Json::Allocator &allocator) { return queue.toJson(allocator); });
    fields.lastSyncedAt = _sync->lastSyncedAt();
    return CachedWorkspaceState(std::move(fields));
}

void TodoController::_persistLocalCache(bool debounce)
{
    if (!_cacheWriter->store() || !_currentUser || _isDemoMode)
        return;
    _cacheWriter->write(debounce);
}

QCoro::Task<> TodoController::flushLocalCache()
{
    return _cacheWriter->writeNow();
}

QString TodoController::cacheProblemMessage() const
{
    return _cacheWriter->problemMessage();
}

bool TodoController::isCacheWriteFailing() const
{
    return _cacheWriter->isWriteFailing();
}

bool TodoController::flushLocalCacheBlocking(std::chrono::milliseconds bound)
{
    return _cacheWriter->writeBlocking(bound);
}

QCoro::Task<> TodoController::_clearLocalCache()
{
    return _cacheWriter->clear();
}

void TodoController::_hydrateFromCache(const CachedWorkspaceState &state)
{
    _currentUser = state.user();
    _isDemoMode = false;
    _workspace.setFolders(state.folders());

    QList<TodoList> lists = defaultSmartLists();
    Workspace::applySmartThemes(lists, state.pref(kSmartThemesPrefKey).value_or(QString()));
    lists += state.customLists();
    _workspace.setLists(std::move(lists));

    _workspace.setTasksNewestFirst(state.tasks());

    if (const std::optional<QString> dark = state.pref(kDarkModePrefKey))
        _isDarkMode = *dark == u"true";
    _sync->setLastSyncedAt(state.lastSyncedAt());
    _sync->queue().loadFromJson(state.pendingQueue());
    if (_workspace.listIndex(_selectedListId) < 0)
        _selectedListId = SmartListIds::myDay;
    _rearmReminders();
    _backupDailyAfterStart(state);
}
