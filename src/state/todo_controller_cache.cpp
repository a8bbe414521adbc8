// The controller's side of the offline cache: building the document of the current workspace,
// writing it (at once, or 150 ms after the last key stroke while a title or note is typed) and
// installing a loaded document as the workspace. Nothing is cached in demo mode or signed out.
#include "core/async.h"
#include "models/json.h"
#include "services/local_cache_store.h"
#include "state/todo_controller.h"

#include <QPointer>

#include <rapidjson/document.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::milliseconds kCacheWriteDebounce {150};

} // namespace

CachedWorkspaceState::Prefs TodoController::_currentPrefsMap() const
{
    return {{kDarkModePrefKey, _isDarkMode ? u"true"_s : u"false"_s}, {kSmartThemesPrefKey, _workspace.smartThemesJson()}};
}

std::optional<CachedWorkspaceState> TodoController::_buildCachedState() const
{
    if (!_currentUser || _isDemoMode || _sessionEnding)
        return std::nullopt;
    // Records of a running flush are still pending until their writes succeed: a quit or a
    // crash before the answers must find them queued (the upserts are idempotent, so sending
    // one again does no harm).
    const PendingSyncQueue *queue = &_syncQueue;
    std::optional<PendingSyncQueue> withInFlight;
    if (!_inFlightRecords.isEmpty()) {
        withInFlight = _syncQueue;
        withInFlight->restoreFailed(_inFlightParts());
        queue = &*withInFlight;
    }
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
        [queue](Json::Allocator &allocator) { return queue->toJson(allocator); });
    fields.lastSyncedAt = _lastSyncedAt;
    return CachedWorkspaceState(std::move(fields));
}

void TodoController::_persistLocalCache(bool debounce)
{
    if (!_cacheStore || !_currentUser || _isDemoMode)
        return;
    _cancelTimer(_cacheWriteTimer);
    if (!debounce) {
        velkin::startDetached(flushLocalCache());
        return;
    }
    if (!_cacheWriteTimer) {
        _cacheWriteTimer = _timers->createTimer(this);
        connect(_cacheWriteTimer, &OneShotTimer::timeout, this, [this] { velkin::startDetached(flushLocalCache()); });
    }
    _cacheWriteTimer->start(kCacheWriteDebounce);
}

QCoro::Task<> TodoController::flushLocalCache()
{
    _cancelTimer(_cacheWriteTimer);
    std::optional<CachedWorkspaceState> state = _buildCachedState();
    // The store is held here, so a write that is still running outlives a destroyed controller.
    std::shared_ptr<LocalCacheStore> store = _cacheStore;
    if (store && state) {
        QPointer<TodoController> self(this);
        _backupDaily(*state);
        co_await store->save(std::move(*state));
        if (self)
            _noteCacheHealth(*store);
    }
}

void TodoController::_noteCacheHealth(LocalCacheStore &store)
{
    const QString before = cacheProblemMessage();
    _isCacheWriteFailing = store.isWriteFailing();
    if (std::optional<QString> setAside = store.takeSetAsideFile())
        _cacheSetAsideFile = std::move(setAside);
    if (cacheProblemMessage() != before)
        notifyListeners();
}

QString TodoController::cacheProblemMessage() const
{
    if (_isCacheWriteFailing)
        return u"Can't save on this device (disk full or read-only?) — recent changes will be lost when Velkin closes."_s;
    if (_cacheSetAsideFile)
        return u"The saved offline copy could not be read; it was kept as %1."_s.arg(*_cacheSetAsideFile);
    return {};
}

bool TodoController::flushLocalCacheBlocking(std::chrono::milliseconds bound)
{
    _cancelTimer(_cacheWriteTimer);
    if (!_cacheStore)
        return true;
    if (std::optional<CachedWorkspaceState> state = _buildCachedState())
        velkin::startDetached(_cacheStore->save(std::move(*state)));
    return _cacheStore->waitForPendingWrites(bound);
}

QCoro::Task<> TodoController::_clearLocalCache()
{
    _cancelTimer(_cacheWriteTimer);
    std::shared_ptr<LocalCacheStore> store = _cacheStore;
    if (store)
        co_await store->clear();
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
    _lastSyncedAt = state.lastSyncedAt();
    _syncQueue.loadFromJson(state.pendingQueue());
    if (_workspace.listIndex(_selectedListId) < 0)
        _selectedListId = SmartListIds::myDay;
    _rearmReminders();
    _backupDaily(state);
}
