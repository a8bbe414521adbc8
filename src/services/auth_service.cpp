/*
 * Maps the backend's account calls to what the application needs to know about the session.
 * Checking and signing out turn failures into a result or a log line, while signing in lets them
 * through to the caller. The service keeps no session state of its own and holds only a reference
 * to the account, which must outlive it.
 */
#include "services/auth_service.h"

#include "services/appwrite/account.h"
#include "services/appwrite/appwrite_exception.h"
#include "services/appwrite_client_service.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;
using appwrite::AppwriteException;

Q_LOGGING_CATEGORY(velkinAuth, "velkin.auth")

AuthService::AuthService(appwrite::Account &account) : _account(account)
{ }

AuthService::AuthService(AppwriteClientService &service) : AuthService(service.account())
{ }

QCoro::Task<AuthSessionResult> AuthService::checkSession()
{
    try {
        const appwrite::AccountInfo info = co_await _account.get();
        co_return AuthSessionResult {AuthSessionStatus::authenticated,
                                     AppUser(info.id, info.name, info.email)};
    } catch (const AppwriteException &e) {
        // Only a refusal by the server proves that the session is no good. Other failures leave
        // the try block for the offline result at the end, so a lost network is not taken for a
        // sign-out.
        if (e.code() == 401 || e.code() == 403)
            co_return AuthSessionResult {AuthSessionStatus::unauthenticated, std::nullopt};
        qCInfo(velkinAuth) << "session check failed:" << e.toString();
    } catch (const std::exception &e) {
        qCInfo(velkinAuth) << "session check failed:" << e.what();
    }
    co_return AuthSessionResult {AuthSessionStatus::offline, std::nullopt};
}

QCoro::Task<AppUser> AuthService::signInWithGoogle()
{
    co_await _account.createOAuth2Session(u"google"_s);
    // The account is read only after the session exists; if this second call fails, the sign-in
    // throws although the session was created.
    const appwrite::AccountInfo info = co_await _account.get();
    co_return AppUser(info.id, info.name, info.email);
}

QCoro::Task<> AuthService::signOut()
{
    try {
        co_await _account.deleteSession(u"current"_s);
    } catch (const AppwriteException &e) {
        qCInfo(velkinAuth) << "remote sign-out failed:" << e.toString();
    } catch (const std::exception &e) {
        qCInfo(velkinAuth) << "remote sign-out failed:" << e.what();
    } catch (...) { }
}

QCoro::Task<> AuthService::deleteAllSessions()
{
    // C++ does not allow co_await inside a catch handler, so the handlers only set this flag and
    // the fallback runs after them.
    bool fallBack = false;
    try {
        co_await _account.deleteSessions();
    } catch (const AppwriteException &e) {
        if (e.code() == 401)
            co_return;
        qCInfo(velkinAuth) << "ending all sessions failed:" << e.toString();
        fallBack = true;
    } catch (...) {
        fallBack = true;
    }
    if (fallBack)
        co_await signOut();
}
