// Construction, notification and disposal of the controller.
#include "state/todo_controller.h"

#include "core/async.h"
#include "services/todo_repository.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

// What the sync engine asks of the controller and the few things it changes outside the records.
class TodoController::SyncHost final : public SyncEngineHost
{
public:
    // The controller owns this host, so the reference stays valid for the host's whole life.
    explicit SyncHost(TodoController &controller) : c(controller) { }

    std::optional<QString> signedInUserId() const override
    {
        return c._currentUser ? std::optional<QString>(c._currentUser->id()) : std::nullopt;
    }
    bool isDemoMode() const override { return c._isDemoMode; }
    bool canQueue() const override { return c._canQueue(); }
    bool isDeletingAccount() const override { return c._isDeletingAccount; }
    bool isSessionEnding() const override { return c._sessionEnding; }
    bool isDarkMode() const override { return c._isDarkMode; }
    void setDarkMode(bool dark) override { c._isDarkMode = dark; }
    // The selection may name records that the replacement removed, and reminders may have moved or
    // gone with them, so both are brought in line with the new workspace.
    void recordsReplaced() override
    {
        c._keepSelectionValid();
        c._rearmReminders();
    }
    // Has to run while the workspace still holds the records the merge will remove; afterwards
    // there would be nothing left to copy.
    void aboutToMerge(const WorkspaceSnapshot &snapshot) override
    {
        c._backupBeforeRemoval(BackupReason::load, snapshot);
    }
    void aboutToApplyRemote(const RealtimeRowEvent &event) override { c._noteRealtimeRemoval(event); }
    QString generateId(const QString &prefix) const override { return c._generateId(prefix); }
    void writeCache(bool debounce) override { c._persistLocalCache(debounce); }
    QCoro::Task<> writeCacheNow() override { return c.flushLocalCache(); }

private:
    TodoController &c;
};

// Members initialize in declaration order, so _repository is already filled when _hasRepository
// tests it. The test reads the member because services.repository has been moved from by then.
TodoController::TodoController(ControllerServices services, QObject *parent)
    : QObject(parent), _clock(services.clock), _timers(services.timers),
      _idRandom(QRandomGenerator::system()), _repository(std::move(services.repository)),
      _authService(std::move(services.authService)), _ping(std::move(services.ping)),
      _backupStore(std::move(services.backupStore)), _hasRepository(_repository != nullptr),
      _selectedListId(SmartListIds::myDay)
{
    Q_ASSERT(_clock && _timers);
    // The engine keeps working with the host and the workspace, so both must exist before it. They
    // are also declared before it in the class, so the engine is destroyed first.
    _syncHost = std::make_unique<SyncHost>(*this);
    _sync = std::make_unique<SyncEngine>(_workspace, *_syncHost, *_clock, *_timers, _repository);
    connect(_sync.get(), &SyncEngine::changed, this, &TodoController::notifyListeners);
    connect(_sync.get(), &SyncEngine::flushEnded, this, &TodoController::flushEnded);
    // A signal handler cannot await the reconnect, so the coroutine is started without waiting for
    // its result.
    connect(_sync.get(), &SyncEngine::reconnectDue, this,
            [this] { velkin::startDetached(tryReconnectAndSync()); });
    // The writer gets a callback that builds the state instead of a finished state, so what it
    // saves is built when it asks. The second callback lets a state also serve as the day's
    // backup.
    _cacheWriter = std::make_unique<CacheWriter>(
        std::move(services.cacheStore), *_timers, [this] { return _buildCachedState(); },
        [this](const CachedWorkspaceState &state) { _backupDaily(state); });
    connect(_cacheWriter.get(), &CacheWriter::healthChanged, this, &TodoController::notifyListeners);
    _reminders = std::make_unique<ReminderScheduler>(*_clock, *_timers, services.reminderBackend,
                                                     [this] { velkin::startDetached(checkDueReminders()); });
    // Must be set before the snapshot below, which copies it as its day; otherwise the first
    // notification would report a day change.
    _lastKnownDay = _today();
    // The first notification tells only what changed since the views first read the controller.
    _lastNotified = _notifiedStateNow();
    _isDemoMode = false;
}

// Defaulted here because the header merely declares SyncHost, and unique_ptr needs the complete
// type to delete it.
TodoController::~TodoController() = default;

// Gathers the values behind the finer signals. A new property notified through one of them needs
// its value here too, or a change to it alone emits just changed(). The tuples are positional and
// must match the element types in NotifiedState.
TodoController::NotifiedState TodoController::_notifiedStateNow() const
{
    NotifiedState state;
    state.workspace = _workspace;
    state.isDarkMode = _isDarkMode;
    state.day = _lastKnownDay;
    // activeListId() is held beside the selected id because it can change alone: when the selected
    // list disappears, the active one falls back to My Day while _selectedListId may stay the
    // same.
    state.selection = {_selectedListId,          _selectedTaskId,      _searchQuery,
                       _showCompleted,           _sortOption,          activeListId(),
                       reminderAlertTaskId(),    _reminderAlertToken,  _showListRequestToken,
                       _pendingOpenRequestToken, _quickAddRequestToken};
    state.session = {hasCurrentUser(),   _isDemoMode,
                     _isAuthLoading,     _isSigningInWithBrowser,
                     _isRestoringCache,  authErrorMessageText(),
                     _isDeletingAccount, accountDeletionErrorText(),
                     canUseBackups(),    profileName(),
                     profileEmail(),     profileInitials()};
    state.syncStatus = {isSyncing(),
                        isOffline(),
                        requiresReauth(),
                        _isReconnecting,
                        _isPinging,
                        _lastPingSucceeded,
                        pingMessageText(),
                        syncStatusMessageText(),
                        cacheProblemMessage(),
                        _sync->queue().pendingCount(),
                        _backupMessage,
                        _serverRemovalNoticeToken,
                        serverRemovalNoticeText(),
                        canShowReminderNotifications()};
    return state;
}

// Compares the present state with that of the last notification and emits the signals whose part
// differs. changed() follows even when nothing differs.
void TodoController::notifyListeners()
{
    if (_disposed)
        return;
    NotifiedState now = _notifiedStateNow();
    // The new state is stored before any signal goes out, so a slot that causes another
    // notification is compared with this state and does not repeat the same signals.
    const std::optional<NotifiedState> before = std::exchange(_lastNotified, now);
    // isSharedWith compares storage, not contents, so the cost does not grow with the number of
    // tasks. The stored snapshot keeps the old storage alive, so an edit lands in new storage and
    // shows up here. A list rebuilt with equal contents counts as changed.
    const auto sameWorkspace = [&](const NotifiedState &was) {
        return was.workspace.folders().isSharedWith(now.workspace.folders())
            && was.workspace.lists().isSharedWith(now.workspace.lists())
            && was.workspace.tasks().isSharedWith(now.workspace.tasks()) && was.isDarkMode == now.isDarkMode
            && was.day == now.day;
    };
    if (!before || !sameWorkspace(*before))
        Q_EMIT workspaceChanged();
    if (!before || before->selection != now.selection)
        Q_EMIT selectionChanged();
    if (!before || before->session != now.session)
        Q_EMIT sessionChanged();
    if (!before || before->syncStatus != now.syncStatus)
        Q_EMIT syncStatusChanged();
    Q_EMIT changed();
    _scheduleWidgetSync();
}

// Timers and watchers stop first so they start no new work, then the flag silences later
// notifyListeners calls. Pending cache writes are cancelled, so whoever needs the last changes on
// disk must flush before calling this.
void TodoController::dispose()
{
    _dayRolloverActive = false;
    _reminders->setActive(false);
    _cancelTimer(_midnightTimer);
    _cancelTimer(_startBackupTimer);
    _sync->cancelTimers();
    _cacheWriter->cancelPending();
    _sync->endRealtimeSubscription();
    _disposed = true;
    // A null receiver and method disconnect everything attached to the signal. flushEnded and
    // backupsChanged keep their connections.
    disconnect(this, &TodoController::changed, nullptr, nullptr);
    disconnect(this, &TodoController::workspaceChanged, nullptr, nullptr);
    disconnect(this, &TodoController::selectionChanged, nullptr, nullptr);
    disconnect(this, &TodoController::sessionChanged, nullptr, nullptr);
    disconnect(this, &TodoController::syncStatusChanged, nullptr, nullptr);
}

void TodoController::_cancelTimer(OneShotTimer *timer)
{
    // The timer pointers stay null until first armed, so disposing a controller whose watchers
    // were not started is fine.
    if (timer)
        timer->stop();
}

// Goes through the injected clock, so it follows the same time as the timers' logic: 14:30 gives
// 00:00 of that local date.
DateTime TodoController::_today() const
{
    return _now().startOfLocalDay();
}
