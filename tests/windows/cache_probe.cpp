// Reads the offline cache the way the Linux app does at start (the platform store under
// $XDG_DATA_HOME/Velkin) and prints what it found: "user <id>", then "task <title>" per task.
// Exit code 1 when there is no readable cache. The Wine test points it at a copy of the file that
// velkin.exe wrote, to show both builds read the same document.
#include "services/local_cache_store.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velkin"));
    QCoreApplication::setOrganizationName(QString());
    auto store = createPlatformLocalCacheStore();
    const std::optional<CachedWorkspaceState> state = QCoro::waitFor(store->load());
    if (!state) {
        std::fprintf(stderr, "cache_probe: no readable cache\n");
        return 1;
    }
    std::printf("user %s\n", qPrintable(state->user().id()));
    for (const TodoTask &task : state->tasks())
        std::printf("task %s\n", task.title().toUtf8().constData());
    return 0;
}
