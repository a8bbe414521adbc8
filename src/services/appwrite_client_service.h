// The process-wide backend client: created on first access from the configured endpoint and
// project, with the session kept in the system keychain, and handing out its account, TablesDB
// and realtime handles. Only production code reaches for it; tests build their own client and
// pass the handles to the repository and the authentication service.
#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>

namespace appwrite {
class Account;
class AppwriteClient;
class Realtime;
class SessionStore;
class TablesDB;
} // namespace appwrite

class AppwriteClientService
{
public:
    // Needs a QCoreApplication; the client is destroyed when the application object is.
    static AppwriteClientService &instance();

    appwrite::AppwriteClient &client() const { return *_client; }
    appwrite::Account &account() const { return *_account; }
    appwrite::TablesDB &tablesDB() const { return *_tablesDB; }
    appwrite::Realtime &realtime() const { return *_realtime; }

    // GET /ping; the answer's text.
    QCoro::Task<QString> ping();

    ~AppwriteClientService();
    AppwriteClientService(const AppwriteClientService &) = delete;
    AppwriteClientService &operator=(const AppwriteClientService &) = delete;

private:
    AppwriteClientService();

    std::unique_ptr<appwrite::SessionStore> _sessionStore;
    std::unique_ptr<appwrite::AppwriteClient> _client;
    std::unique_ptr<appwrite::Account> _account;
    std::unique_ptr<appwrite::TablesDB> _tablesDB;
    std::unique_ptr<appwrite::Realtime> _realtime;
};
