// The account operations the sign-in screen, the sidebar and the settings drawer call: Google
// sign-in, sign-out, deleting the account's cloud data and the connection test. None of them
// throws; every outcome the user sees is left in a field the views show.
#include "core/async.h"
#include "services/appwrite_client_service.h"
#include "services/auth_service.h"
#include "services/todo_repository.h"
#include "state/todo_controller.h"

#include <QPointer>

#include <stdexcept>

using namespace Qt::StringLiterals;

void TodoController::_resetToSignedOut()
{
    _cancelTimer(_batchSyncTimer);
    _cancelReconnectTimer();
    _cancelTimer(_cacheWriteTimer);
    _reminderAlertTask.reset();
    _syncQueue.clear();
    _recentSelfWrites.clear();
    _resetPreferenceRowIds();
    _currentUser.reset();
    _isDemoMode = false;
    _isOffline = false;
    _requiresReauth = false;
    _reconnectAttempt = 0;
    _authErrorMessage.reset();
    _syncStatusMessage.reset();
    _lastSyncedAt.reset();
    _folders = {};
    _lists = defaultSmartLists();
    _tasks = {};
    _selectedListId = SmartListIds::myDay;
    _selectedTaskId.reset();
    _accountDeletionError.reset();
}

QCoro::Task<> TodoController::signInWithGoogle()
{
    QPointer<TodoController> self(this);
    const std::shared_ptr<AuthService> auth = _authService;
    _isAuthLoading = true;
    _authErrorMessage.reset();
    notifyListeners();

    try {
        if (!auth)
            throw std::runtime_error("No backend is configured.");
        const AppUser user = co_await auth->signInWithGoogle();
        if (!self)
            co_return;
        const bool sameUserWithPending =
            _currentUser && _currentUser->id() == user.id() && _syncQueue.hasPendingChanges();
        if (!sameUserWithPending) {
            _backupBeforeRemoval(BackupReason::sessionEnded);
            // Another user's sync time must not travel into this user's cache (it would also
            // keep the first-run welcome task from being made).
            if (!_currentUser || _currentUser->id() != user.id()) {
                _lastSyncedAt.reset();
                _recentSelfWrites.clear();
                _resetPreferenceRowIds();
            }
            _syncQueue.clear();
            _folders = {};
            _lists = defaultSmartLists();
            _tasks = {};
            _selectedListId = SmartListIds::myDay;
            _selectedTaskId.reset();
        }
        _currentUser = user;
        _isDemoMode = false;
        _isOffline = false;
        _requiresReauth = false;
        _syncStatusMessage.reset();
        _reconnectAttempt = 0;
        _cancelReconnectTimer();

        if (_syncQueue.hasPendingChanges()) {
            co_await flushPendingChanges();
            if (!self)
                co_return;
        }
        if (!_isOffline) {
            co_await _loadRemoteWorkspace(user.id());
            if (!self)
                co_return;
            if (!_isOffline)
                _startRealtimeSync(user.id());
        }
        co_await flushLocalCache();
        if (!self)
            co_return;
    } catch (...) {
        if (!self)
            co_return;
        _authErrorMessage = u"Google sign-in failed: "_s + _errorText(std::current_exception());
    }
    _isAuthLoading = false;
    notifyListeners();
}

QCoro::Task<> TodoController::signOut()
{
    QPointer<TodoController> self(this);
    const std::shared_ptr<TodoRepository> repo = _repository;
    const std::shared_ptr<AuthService> auth = _authService;
    _cancelTimer(_batchSyncTimer);
    _cancelReconnectTimer();
    _cancelTimer(_cacheWriteTimer);

    if (_currentUser) {
        try {
            // Changes still pending after a failed push are dropped with the rest below.
            if (!_isOffline && !_requiresReauth && _syncQueue.hasPendingChanges()) {
                co_await flushPendingChanges();
                if (!self)
                    co_return;
            }
            if (repo) {
                co_await repo->disconnectRealtime();
                if (!self)
                    co_return;
            }
            if (auth) {
                co_await auth->signOut();
                if (!self)
                    co_return;
            }
            _backupBeforeRemoval(BackupReason::signOut);
            co_await _clearLocalCache();
            if (!self)
                co_return;
            co_await reminderBackend().cancelAll();
            if (!self)
                co_return;
        } catch (...) {
            // Signing out always ends in the signed-out state.
            if (!self)
                co_return;
        }
    }
    _resetToSignedOut();
    notifyListeners();
}

QCoro::Task<bool> TodoController::deleteAccountAndPurgeData(QString confirmationEmail)
{
    if (!_currentUser || _isDemoMode || !_repository) {
        _accountDeletionError = u"No signed-in cloud account to delete."_s;
        notifyListeners();
        co_return false;
    }
    const QString accountEmail = _currentUser->email().trimmed().toLower();
    if (accountEmail.isEmpty() || accountEmail != confirmationEmail.trimmed().toLower()) {
        _accountDeletionError = u"Email address does not match your account."_s;
        notifyListeners();
        co_return false;
    }
    if (_isOffline) {
        _accountDeletionError = u"You are offline. Connect to the internet to delete your account and cloud data."_s;
        notifyListeners();
        co_return false;
    }
    if (_isDeletingAccount)
        co_return false;

    QPointer<TodoController> self(this);
    const std::shared_ptr<TodoRepository> repo = _repository;
    const std::shared_ptr<AuthService> auth = _authService;
    const QString userId = _currentUser->id();
    _isDeletingAccount = true;
    _accountDeletionError.reset();
    _cancelTimer(_batchSyncTimer);
    _cancelReconnectTimer();
    _cancelTimer(_cacheWriteTimer);
    notifyListeners();

    std::exception_ptr failure;
    try {
        _backupBeforeRemoval(BackupReason::accountDeletion);
        co_await repo->disconnectRealtime();
        if (!self)
            co_return false;
        co_await repo->purgeAllUserData(userId);
        if (!self)
            co_return false;
        if (auth) {
            co_await auth->deleteAllSessions();
            if (!self)
                co_return false;
        }
        co_await _clearLocalCache();
        if (!self)
            co_return false;
        co_await reminderBackend().cancelAll();
        if (!self)
            co_return false;
    } catch (...) {
        if (!self)
            co_return false;
        failure = std::current_exception();
    }

    if (failure) {
        // Rows already deleted stay deleted; the workspace in memory and the session stay.
        if (!_isLikelyOfflineError(failure)) {
            _accountDeletionError = u"Could not delete account data: "_s + _errorText(failure);
        } else {
            _isOffline = true;
            _accountDeletionError = u"Connection lost while deleting data. Please reconnect and try again."_s;
            _scheduleReconnectProbe();
        }
        _isDeletingAccount = false;
        notifyListeners();
        co_return false;
    }
    _forgetBackupsOf(userId);
    _resetToSignedOut();
    _isDeletingAccount = false;
    notifyListeners();
    co_return true;
}

QCoro::Task<> TodoController::pingBackend()
{
    QPointer<TodoController> self(this);
    const std::function<QCoro::Task<QString>()> ping = _ping;
    _isPinging = true;
    _pingMessage.reset();
    notifyListeners();

    try {
        // Two plain statements: g++ 12 mishandles co_await inside a conditional expression.
        QString text;
        if (ping)
            text = co_await ping();
        else
            text = co_await AppwriteClientService::instance().ping();
        if (!self)
            co_return;
        _lastPingSucceeded = true;
        _pingMessage = text.trimmed().isEmpty() ? u"Connected to Velkin (pong)!"_s : u"Connected to Velkin: "_s + text;
    } catch (...) {
        if (!self)
            co_return;
        _lastPingSucceeded = false;
        _pingMessage = u"Ping failed: "_s + _errorText(std::current_exception());
    }
    _isPinging = false;
    notifyListeners();
}

void TodoController::requestSignInWithGoogle()
{
    velkin::startDetached(signInWithGoogle());
}

void TodoController::requestSignOut()
{
    velkin::startDetached(signOut());
}

void TodoController::requestAccountDeletion(const QString &confirmationEmail)
{
    velkin::startDetached(deleteAccountAndPurgeData(confirmationEmail));
}

void TodoController::requestPing()
{
    velkin::startDetached(pingBackend());
}
