// Helper of the cache crash test: writes the offline cache over and over until it is killed.
// Arguments: the cache directory and a run number. Each document is tagged "r<run>g<n>t<tasks>",
// so the test can rebuild exactly what was written. Prints "ready" after the first write.
#include "cache_test_workspace.h"
#include "services/local_cache_store_io.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: cache_writer_child <directory> <run>\n");
        return 2;
    }
    IoLocalCacheStore store(args.at(1));
    for (int generation = 0;; ++generation) {
        const int taskCount = 200 + (generation * 389) % 1800;
        const QString tag = u"r%1g%2t%3"_s.arg(args.at(2)).arg(generation).arg(taskCount);
        QCoro::waitFor(store.save(velkin::test::sampleCacheState(tag, taskCount)));
        if (generation == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
