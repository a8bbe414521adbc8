// The account operations the sign-in screen, the sidebar and the settings drawer call: Google
// sign-in, sign-out, deleting the account's cloud data and the connection test. None of them
// throws; every outcome the user sees is left in a field the views show.
#include "core/async.h"
#include "services/appwrite/account.h"
#include "services/appwrite_client_service.h"
#include "services/auth_service.h"
#include "services/todo_repository.h"
#include "state/todo_controller.h"

#include <QPointer>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// How long signing out waits for a flush already under way before it pushes what is left.
constexpr std::chrono::seconds kSignOutFlushWait {15};
// How long an account deletion waits for writes still on their way before it purges: a write
// landing after the purge would leave its row behind.
constexpr std::chrono::seconds kDeletionFlushWait {30};

} // namespace

void TodoController::_resetToSignedOut()
{
    _sync->resetForSignedOut();
    _cacheWriter->cancelPending();
    _reminderAlertTask.reset();
    _currentUser.reset();
    _isDemoMode = false;
    _authErrorMessage.reset();
    _workspace.reset();
    _selectedListId = SmartListIds::myDay;
    _selectedTaskId.reset();
    _accountDeletionError.reset();
    _reminders->dropAll();
}

QCoro::Task<> TodoController::signInWithGoogle()
{
    QPointer<TodoController> self(this);
    const std::shared_ptr<AuthService> auth = _authService;
    _isAuthLoading = true;
    _isSigningInWithBrowser = true;
    _signInCancelled = false;
    _authErrorMessage.reset();
    notifyListeners();

    try {
        if (!auth)
            throw std::runtime_error("No backend is configured.");
        const AppUser user = co_await auth->signInWithGoogle();
        if (self)
            _isSigningInWithBrowser = false;
        if (!self)
            co_return;
        const bool sameUserWithPending = _currentUser && _currentUser->id() == user.id()
            && (_sync->queue().hasPendingChanges() || _sync->isFlushing());
        // A flush or session check still waiting belongs to the old session; the same user's
        // unwritten records stay queued and go out again with the new one.
        _sync->beginNewSession(sameUserWithPending);
        const quint64 epoch = _sync->sessionEpoch();
        if (!sameUserWithPending) {
            _backupBeforeRemoval(BackupReason::sessionEnded);
            // Another user's sync time must not travel into this user's cache (it would also
            // keep the first-run welcome task from being made).
            if (!_currentUser || _currentUser->id() != user.id()) {
                _sync->setLastSyncedAt(std::nullopt);
                _sync->forgetSelfWrites();
                _sync->resetPreferenceRowIds();
            }
            _sync->queue().clear();
            _workspace.reset();
            _selectedListId = SmartListIds::myDay;
            _selectedTaskId.reset();
        }
        _currentUser = user;
        _isDemoMode = false;
        _sync->resetConnectionState();
        _sync->setStatusMessage(std::nullopt);

        const auto sessionGone = [&] { return _sync->sessionEpoch() != epoch || _isSigningOut; };
        co_await _sync->goOnline(user.id(), sessionGone);
        if (!self)
            co_return;
    } catch (...) {
        if (!self)
            co_return;
        if (!_signInCancelled)
            _authErrorMessage =
                u"Google sign-in failed: "_s + SyncEngine::errorText(std::current_exception());
    }
    _isAuthLoading = false;
    _isSigningInWithBrowser = false;
    _signInCancelled = false;
    notifyListeners();
}

QCoro::Task<> TodoController::signOut()
{
    QPointer<TodoController> self(this);
    const std::shared_ptr<TodoRepository> repo = _repository;
    const std::shared_ptr<AuthService> auth = _authService;
    _sync->cancelTimers();
    _cacheWriter->cancelPending();
    // A session check answered from here on must not sign the user back in.
    _isSigningOut = true;

    if (_currentUser) {
        try {
            // A flush under way took its batch with it: it ends first (within a bound), then the
            // rest, the changes made meanwhile included, goes out. Changes still pending after a
            // failed push are dropped with the rest below.
            if (_sync->isFlushing()) {
                co_await _sync->waitForFlushToEnd(kSignOutFlushWait);
                if (!self)
                    co_return;
                // Still waiting: its records go out again with the push below.
                _sync->abandonFlush(true);
            }
            if (!isOffline() && !requiresReauth() && _sync->queue().hasPendingChanges()) {
                co_await flushPendingChanges();
                if (!self)
                    co_return;
            }
            // The copy is taken while the workspace is still this session's.
            _backupBeforeRemoval(BackupReason::signOut);
            // The session ends here: whatever still answers for it is dropped, and nothing more
            // goes into the cache file that is removed below.
            _sync->beginNewSession(false);
            _sessionEnding = true;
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
    _sessionEnding = false;
    _isSigningOut = false;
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
    if (isOffline()) {
        _accountDeletionError =
            u"You are offline. Connect to the internet to delete your account and cloud data."_s;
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
    _sync->cancelTimers();
    _cacheWriter->cancelPending();
    notifyListeners();

    const quint64 epoch = _sync->sessionEpoch();
    // Signed out or someone else signed in meanwhile: this deletion's outcome is not theirs.
    const auto sessionGone = [&] { return _sync->sessionEpoch() != epoch || _isSigningOut; };
    const auto dropOutcome = [&] {
        _isDeletingAccount = false;
        notifyListeners();
    };
    std::exception_ptr failure;
    try {
        // Writes still on their way would land after the purge and leave their rows behind.
        // (No new flush starts while the deletion runs.)
        const bool settled = co_await _sync->waitForFlushToEnd(kDeletionFlushWait);
        if (!self)
            co_return false;
        if (sessionGone()) {
            dropOutcome();
            co_return false;
        }
        if (!settled)
            throw std::runtime_error("a write did not finish before the deletion");
        _backupBeforeRemoval(BackupReason::accountDeletion);
        co_await repo->disconnectRealtime();
        if (!self)
            co_return false;
        co_await repo->purgeAllUserData(userId);
        if (!self)
            co_return false;
        if (sessionGone()) {
            dropOutcome();
            co_return false;
        }
        // The session ends here: nothing more goes into the cache file removed below.
        _sessionEnding = true;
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
    _sessionEnding = false;
    if (sessionGone()) {
        dropOutcome();
        co_return false;
    }

    if (failure) {
        // Rows already deleted stay deleted; the workspace in memory and the session stay.
        if (!SyncEngine::isLikelyOfflineError(failure)) {
            _accountDeletionError = u"Could not delete account data: "_s + SyncEngine::errorText(failure);
        } else {
            _sync->setOffline(true);
            _accountDeletionError = u"Connection lost while deleting data. Please reconnect and try again."_s;
            _sync->scheduleReconnectProbe();
        }
        _isDeletingAccount = false;
        // Changes made meanwhile waited for the deletion; they go out as usual now.
        if (_sync->queue().hasPendingChanges() && !isOffline())
            _sync->scheduleBatchSync();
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
        _pingMessage =
            text.trimmed().isEmpty() ? u"Connected to Velkin (pong)!"_s : u"Connected to Velkin: "_s + text;
    } catch (...) {
        if (!self)
            co_return;
        _lastPingSucceeded = false;
        _pingMessage = u"Ping failed: "_s + SyncEngine::errorText(std::current_exception());
    }
    _isPinging = false;
    notifyListeners();
}

void TodoController::requestSignInWithGoogle()
{
    velkin::startDetached(signInWithGoogle());
}

void TodoController::cancelSignIn()
{
    if (!_isSigningInWithBrowser || !_authService || !_authService->account().isSignInPending())
        return;
    _signInCancelled = true;
    _authService->account().cancelOAuth2Session();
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
