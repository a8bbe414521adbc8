// Construction, notification and disposal of the controller.
#include "state/todo_controller.h"

#include "core/async.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

TodoController::TodoController(ControllerServices services, QObject *parent)
    : QObject(parent), _clock(services.clock), _timers(services.timers),
      _idRandom(QRandomGenerator::system()), _repository(std::move(services.repository)),
      _authService(std::move(services.authService)), _ping(std::move(services.ping)),
      _backupStore(std::move(services.backupStore)), _hasRepository(_repository != nullptr),
      _selectedListId(SmartListIds::myDay)
{
    Q_ASSERT(_clock && _timers);
    _cacheWriter = std::make_unique<CacheWriter>(
        std::move(services.cacheStore), *_timers, [this] { return _buildCachedState(); },
        [this](const CachedWorkspaceState &state) { _backupDaily(state); });
    connect(_cacheWriter.get(), &CacheWriter::healthChanged, this, &TodoController::notifyListeners);
    _reminders = std::make_unique<ReminderScheduler>(*_clock, *_timers, services.reminderBackend,
                                                     [this] { velkin::startDetached(checkDueReminders()); });
    _lastKnownDay = _today();
    // The first notification tells only what changed since the views first read the controller.
    _lastNotified = _notifiedStateNow();
    _isDemoMode = false;
}

TodoController::~TodoController() = default;

TodoController::NotifiedState TodoController::_notifiedStateNow() const
{
    NotifiedState state;
    state.workspace = _workspace;
    state.isDarkMode = _isDarkMode;
    state.day = _lastKnownDay;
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
    state.syncStatus = {_isSyncing,
                        _isOffline,
                        _requiresReauth,
                        _isReconnecting,
                        _isPinging,
                        _lastPingSucceeded,
                        pingMessageText(),
                        syncStatusMessageText(),
                        cacheProblemMessage(),
                        _syncQueue.pendingCount(),
                        _backupMessage,
                        _serverRemovalNoticeToken,
                        serverRemovalNoticeText(),
                        canShowReminderNotifications()};
    return state;
}

void TodoController::notifyListeners()
{
    if (_disposed)
        return;
    NotifiedState now = _notifiedStateNow();
    const std::optional<NotifiedState> before = std::exchange(_lastNotified, now);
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

void TodoController::dispose()
{
    _dayRolloverActive = false;
    _reminders->setActive(false);
    _cancelTimer(_midnightTimer);
    _cancelTimer(_batchSyncTimer);
    _cancelReconnectTimer();
    _cacheWriter->cancelPending();
    _endRealtimeSubscription();
    _disposed = true;
    disconnect(this, &TodoController::changed, nullptr, nullptr);
    disconnect(this, &TodoController::workspaceChanged, nullptr, nullptr);
    disconnect(this, &TodoController::selectionChanged, nullptr, nullptr);
    disconnect(this, &TodoController::sessionChanged, nullptr, nullptr);
    disconnect(this, &TodoController::syncStatusChanged, nullptr, nullptr);
}

void TodoController::_cancelTimer(OneShotTimer *timer)
{
    if (timer)
        timer->stop();
}

DateTime TodoController::_today() const
{
    return _now().startOfLocalDay();
}
