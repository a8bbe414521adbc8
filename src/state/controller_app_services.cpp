// The services of the running app: the process-wide backend client's repository and
// authentication service and the platform's offline cache store.
#include "services/appwrite_client_service.h"
#include "services/auth_service.h"
#include "services/local_cache_store.h"
#include "services/todo_repository.h"
#include "state/controller_services.h"

ControllerServices ControllerServices::appDefaults()
{
    ControllerServices services;
    AppwriteClientService &backend = AppwriteClientService::instance();
    services.cacheStore = createPlatformLocalCacheStore();
    services.repository = std::make_shared<TodoRepository>(backend);
    services.authService = std::make_shared<AuthService>(backend);
    services.ping = [] { return AppwriteClientService::instance().ping(); };
    return services;
}
