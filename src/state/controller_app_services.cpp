// The services of the running app: the process-wide backend client's repository and
// authentication service and the platform's offline cache store.
#include "services/appwrite_client_service.h"
#include "services/auth_service.h"
#include "services/backup_store.h"
#include "services/local_cache_store.h"
#include "services/todo_repository.h"
#include "state/controller_services.h"

#include <QDir>
#include <QStandardPaths>

// Builds the service set around one backend client: the repository and the authentication service
// are given the same AppwriteClientService instance, and ping looks that instance up again on each
// call. Backups go to the "backups" folder under the app's data location. Clock, timers and
// reminderBackend are left at the defaults of the struct.
ControllerServices ControllerServices::appDefaults()
{
    ControllerServices services;
    AppwriteClientService &backend = AppwriteClientService::instance();
    services.cacheStore = createPlatformLocalCacheStore();
    services.repository = std::make_shared<TodoRepository>(backend);
    services.authService = std::make_shared<AuthService>(backend);
    services.backupStore =
        std::make_shared<BackupStore>(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                          .filePath(QStringLiteral("backups")),
                                      systemClock());
    services.ping = [] { return AppwriteClientService::instance().ping(); };
    return services;
}
