// Writes the benchmark workspace as the app's offline cache file, through the app's own store:
//   ui_cache_writer <directory> [tasks=10000] [lists=4]
#include "services/local_cache_store_io.h"
#include "ui_bench_workspace.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QFile>

#include <cstdio>

using namespace std::chrono_literals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: ui_cache_writer <directory> [tasks] [lists]\n");
        return 2;
    }
    const int tasks = args.size() > 2 ? args.at(2).toInt() : 10000;
    const int lists = args.size() > 3 ? args.at(3).toInt() : 4;
    // Zero tasks is allowed, but benchWorkspace takes each task's index modulo the list count.
    // Text that is not a number converts to 0, so it is refused as a list count.
    if (tasks < 0 || lists < 1) {
        std::fprintf(stderr, "ui_cache_writer: bad task or list count\n");
        return 2;
    }
    IoLocalCacheStore store(args.at(1));
    // Blocks in an event loop until the save coroutine ends, which needs the application object
    // created above.
    QCoro::waitFor(store.save(velkin::bench::benchWorkspace(tasks, lists)));
    // Success takes both: no writes left pending within 30 seconds, and a file at the store's
    // path.
    if (!store.waitForPendingWrites(30s) || !QFile::exists(store.filePath())) {
        std::fprintf(stderr, "ui_cache_writer: could not write %s\n", qPrintable(store.filePath()));
        return 1;
    }
    std::printf("%s\n", qPrintable(store.filePath()));
    return 0;
}
