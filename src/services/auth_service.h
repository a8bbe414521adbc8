// Whether a stored session is still good, the Google sign-in through the backend's browser flow,
// and ending sessions; a thin layer over the backend client's account calls.
#pragma once

#include "models/app_user.h"

#include <QCoroTask>

#include <optional>

namespace appwrite {
class Account;
}

class AppwriteClientService;

enum class AuthSessionStatus { authenticated, unauthenticated, offline };

struct AuthSessionResult
{
    AuthSessionStatus status = AuthSessionStatus::offline;
    std::optional<AppUser> user; // only with authenticated
};

class AuthService
{
public:
    explicit AuthService(appwrite::Account &account);
    // The account handle of the process-wide client.
    explicit AuthService(AppwriteClientService &service);

    // 401 and 403 mean signed out; every other failure (no network, time-out, server error) offline.
    QCoro::Task<AuthSessionResult> checkSession();
    // The browser sign-in with provider "google", then the account. Failures are passed on.
    QCoro::Task<AppUser> signInWithGoogle();
    // Ends the current session; never fails (the client forgets the session regardless).
    QCoro::Task<> signOut();
    // Ends every session of the account. A 401 (none left) is done; other failures fall back to signOut().
    QCoro::Task<> deleteAllSessions();

    appwrite::Account &account() const { return _account; }

private:
    appwrite::Account &_account;
};
