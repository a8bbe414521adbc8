// The session flows around the sync engine: starting up from the offline cache, checking the
// session, reconnecting after an outage, and what happens when the backend refuses the session
// or another user turns out to be signed in. Once a session is known good the engine goes online.
#include "core/async.h"
#include "services/auth_service.h"
#include "services/local_cache_store.h"
#include "state/todo_controller.h"

#include <QPointer>

using namespace Qt::StringLiterals;

// The selected list is checked after the reset, so it survives only if the reset workspace still
// has it. The task selection is dropped in any case, and reminders are rearmed last, against the
// new contents.
void TodoController::_resetWorkspace()
{
    _workspace.reset();
    if (_workspace.listIndex(_selectedListId) < 0)
        _selectedListId = SmartListIds::myDay;
    _selectedTaskId.reset();
    _rearmReminders();
}

// Unlike _resetWorkspace, this keeps a selected task that still exists. It checks against the
// current workspace, so it belongs after a change of contents.
void TodoController::_keepSelectionValid()
{
    if (_workspace.listIndex(_selectedListId) < 0)
        _selectedListId = SmartListIds::myDay;
    if (_selectedTaskId && _workspace.taskIndex(*_selectedTaskId) < 0)
        _selectedTaskId.reset();
}

// The backup comes before the queue and workspace are emptied. Callers must read the session epoch
// again afterwards, or their sessionGone check would take this switch for a sign-out. Setting
// _currentUser is also left to them.
void TodoController::_dropOtherUsersWorkspace()
{
    _sync->beginNewSession(false);
    _backupBeforeRemoval(BackupReason::sessionEnded);
    _sync->queue().clear();
    _resetWorkspace();
    _sync->setLastSyncedAt(std::nullopt);
    _sync->resetPreferenceRowIds();
}

// With changes pending, the session is only marked as needing a new sign-in; otherwise the local
// data is backed up and removed. sessionGone refers to the caller's locals, so the caller has to
// await this task rather than detach it.
QCoro::Task<> TodoController::_onSessionRejected(std::function<bool()> sessionGone)
{
    if (_sync->queue().hasPendingChanges()) {
        // Keep everything: the changes go out once the user signs in again.
        _sync->setRequiresReauth(true);
        // The backend did answer, so this is not an outage. While requiresReauth is set,
        // onAppResumed and refreshFromBackend hold back from syncing.
        _sync->setOffline(false);
        _sync->setStatusMessage(u"Session expired — sign in again to sync pending changes."_s);
        co_return;
    }
    QPointer<TodoController> self(this);
    _backupBeforeRemoval(BackupReason::sessionEnded);
    co_await _clearLocalCache();
    // self is tested first because sessionGone reads members of the controller. If the session
    // changed during the wait, the newer session's state is left alone.
    if (!self || sessionGone())
        co_return;
    _sync->beginNewSession(false);
    _sync->queue().clear();
    _currentUser.reset();
    _sync->setOffline(false);
    _sync->setRequiresReauth(false);
    _resetWorkspace();
    _sync->setLastSyncedAt(std::nullopt);
}

// Shows the cached workspace first, if there is one, and then asks the auth service who is signed
// in. The answer decides between going online, rejecting the session and staying offline with a
// later probe.
QCoro::Task<> TodoController::bootstrapSession()
{
    if (_isDemoMode)
        co_return;
    QPointer<TodoController> self(this);
    // These shared pointers keep the store and the service alive across the waits below, even if
    // the controller is destroyed meanwhile.
    const std::shared_ptr<LocalCacheStore> store = _cacheWriter->store();
    const std::shared_ptr<AuthService> auth = _authService;
    _authErrorMessage.reset();

    std::optional<CachedWorkspaceState> cached;
    if (store) {
        _isRestoringCache = true;
        notifyListeners();
        cached = co_await store->load();
        if (!self)
            co_return;
        _isRestoringCache = false;
        _cacheWriter->takeHealth();
    }
    // With a cache the user can start at once while the session is checked; without one the
    // loading state lasts until the check is over.
    if (cached) {
        _hydrateFromCache(*cached);
        _isAuthLoading = false;
    } else {
        _isAuthLoading = true;
    }
    notifyListeners();
    const std::optional<AppUser> cachedUser = cached ? std::optional<AppUser>(cached->user()) : std::nullopt;
    // Not const: sessionGone captures it by reference, so assigning a new epoch later also updates
    // the check.
    quint64 epoch = _sync->sessionEpoch();
    // Signed out, or someone else signed in, while a step waited: its answer is not theirs.
    const auto sessionGone = [&] { return _sync->sessionEpoch() != epoch || _isSigningOut; };

    try {
        AuthSessionResult session;
        if (auth) {
            session = co_await auth->checkSession();
            if (!self)
                co_return;
        }
        if (sessionGone()) {
            _isAuthLoading = false;
            notifyListeners();
            co_return;
        }
        switch (session.status) {
        case AuthSessionStatus::authenticated: {
            const AppUser user = session.user.value();
            // The cache belonged to someone else, so its workspace goes before the new user is
            // set.
            if (cachedUser && cachedUser->id() != user.id()) {
                _dropOtherUsersWorkspace();
                epoch = _sync->sessionEpoch();
                co_await _clearLocalCache();
                if (!self)
                    co_return;
                // Leaves only the switch, so the loading flag is still cleared and listeners
                // notified at the end.
                if (sessionGone())
                    break;
            }
            _currentUser = user;
            _isDemoMode = false;
            _sync->resetConnectionState();
            co_await _sync->goOnline(user.id(), sessionGone);
            if (!self)
                co_return;
            break;
        }
        case AuthSessionStatus::unauthenticated:
            co_await _onSessionRejected(sessionGone);
            if (!self)
                co_return;
            break;
        case AuthSessionStatus::offline:
            // Without a cached user there is nobody to work offline as, so no probe is scheduled.
            if (cachedUser) {
                _sync->setOffline(true);
                _sync->setStatusMessage(std::nullopt);
                _sync->scheduleReconnectProbe();
            }
            break;
        }
    } catch (...) {
        // A failure can surface after the controller is gone, so self comes before any member. A
        // handler cannot co_await, so the retry is left to the probe.
        if (!self)
            co_return;
        if (cachedUser && !sessionGone()) {
            _sync->setOffline(true);
            _sync->scheduleReconnectProbe();
        }
    }
    _isAuthLoading = false;
    notifyListeners();
}

// Returns true only when goOnline does. _isReconnecting turns away overlapping calls, so every
// exit that leaves the controller alive must clear it.
QCoro::Task<bool> TodoController::tryReconnectAndSync()
{
    if (!_currentUser || _isDemoMode || _isReconnecting)
        co_return false;
    QPointer<TodoController> self(this);
    const std::shared_ptr<AuthService> auth = _authService;
    _isReconnecting = true;
    // This attempt replaces the scheduled probe; the offline and failure paths below schedule a
    // new one.
    _sync->cancelReconnectTimer();
    notifyListeners();

    bool result = false;
    quint64 epoch = _sync->sessionEpoch();
    // Signed out, or someone else signed in, while a step waited: its answer is not theirs.
    const auto sessionGone = [&] { return _sync->sessionEpoch() != epoch || _isSigningOut; };
    try {
        AuthSessionResult session;
        if (auth) {
            session = co_await auth->checkSession();
            if (!self)
                co_return false;
        }
        if (sessionGone()) {
            _isReconnecting = false;
            notifyListeners();
            co_return false;
        }
        switch (session.status) {
        case AuthSessionStatus::offline:
            _sync->setOffline(true);
            _sync->scheduleReconnectProbe();
            break;
        case AuthSessionStatus::authenticated: {
            const AppUser user = session.user.value();
            // _currentUser is tested again because it may have changed during the wait for the
            // session check.
            if (!_currentUser || _currentUser->id() != user.id()) {
                _dropOtherUsersWorkspace();
                epoch = _sync->sessionEpoch();
            }
            _currentUser = user;
            _sync->resetConnectionState();
            _sync->setStatusMessage(std::nullopt);
            result = co_await _sync->goOnline(user.id(), sessionGone);
            if (!self)
                co_return false;
            break;
        }
        case AuthSessionStatus::unauthenticated:
            co_await _onSessionRejected(sessionGone);
            if (!self)
                co_return false;
            break;
        }
    } catch (...) {
        if (!self)
            co_return false;
        // If the user signed out during the attempt, the failure says nothing about the present
        // session, so neither the offline mark nor a probe is set.
        if (!sessionGone()) {
            _sync->setOffline(true);
            _sync->scheduleReconnectProbe();
        }
        result = false;
    }
    _isReconnecting = false;
    notifyListeners();
    co_return result;
}

// Offline, the reconnect attempt takes the place of the reload. Online, pending changes are
// flushed before the remote workspace is loaded.
QCoro::Task<> TodoController::refreshFromBackend()
{
    if (!_currentUser)
        co_return;
    QPointer<TodoController> self(this);
    if (isOffline()) {
        co_await tryReconnectAndSync();
        co_return;
    }
    if (_sync->queue().hasPendingChanges()) {
        co_await flushPendingChanges();
        if (!self)
            co_return;
    }
    // Everything is checked afresh, since the flush may have ended with the user signed out,
    // offline or in need of a new sign-in.
    if (_currentUser && !isOffline() && !requiresReauth())
        co_await _sync->loadRemoteWorkspace(_currentUser->id());
}

// Online with nothing pending, this does nothing; it does not reload the workspace.
QCoro::Task<> TodoController::onAppResumed()
{
    if (!_currentUser || _isDemoMode || requiresReauth())
        co_return;
    if (isOffline())
        co_await tryReconnectAndSync();
    else if (_sync->queue().hasPendingChanges())
        co_await flushPendingChanges();
}

void TodoController::requestRefresh()
{
    velkin::startDetached(refreshFromBackend());
}

void TodoController::requestReconnect()
{
    // The bool result is dropped here; callers see the outcome through the controller's state and
    // its notifications.
    velkin::startDetached(tryReconnectAndSync());
}

void TodoController::requestFlush()
{
    velkin::startDetached(flushPendingChanges());
}
