#include "services/appwrite_client_service.h"

#include "services/appwrite/account.h"
#include "services/appwrite/appwrite_client.h"
#include "services/appwrite/appwrite_config.h"
#include "services/appwrite/keychain_session_store.h"
#include "services/appwrite/realtime.h"
#include "services/appwrite/tables_db.h"

#include <QCoreApplication>

namespace {

AppwriteClientService *serviceInstance = nullptr;

// Runs while the application object is destroyed, before the network and sockets go away.
void destroyServiceInstance()
{
    delete serviceInstance;
    serviceInstance = nullptr;
}

} // namespace

AppwriteClientService &AppwriteClientService::instance()
{
    Q_ASSERT_X(QCoreApplication::instance(), "AppwriteClientService", "needs a QCoreApplication");
    if (!serviceInstance) {
        serviceInstance = new AppwriteClientService();
        qAddPostRoutine(destroyServiceInstance);
    }
    return *serviceInstance;
}

AppwriteClientService::AppwriteClientService()
{
    const appwrite::AppwriteConfig config = appwrite::AppwriteConfig::fromEnvironment();
    _sessionStore = std::make_unique<appwrite::KeychainSessionStore>(config.endpoint, config.projectId);
    _client = std::make_unique<appwrite::AppwriteClient>(config, *_sessionStore, systemTimerSource());
    _account = std::make_unique<appwrite::Account>(*_client);
    _tablesDB = std::make_unique<appwrite::TablesDB>(*_client);
    _realtime = std::make_unique<appwrite::Realtime>(*_client);
}

AppwriteClientService::~AppwriteClientService()
{
    // The calls still on their way end first, while the handles waiting on them are there; then
    // the handles before the client they use, the client before its session store.
    _client->endCalls();
    _realtime.reset();
    _tablesDB.reset();
    _account.reset();
    _client.reset();
}

QCoro::Task<QString> AppwriteClientService::ping()
{
    co_return co_await _client->ping();
}
