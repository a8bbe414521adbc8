// Puts the lists and tasks of an offline cache file on a backend, through the app's own
// repository with the given session, so a run of the app against that backend loads what its
// cache holds (the start of a device that was in sync when it last quit):
//   ui_server_seeder <cache directory> <endpoint> <project> <session value>
#include "services/appwrite/account.h"
#include "services/appwrite/appwrite_client.h"
#include "services/appwrite/in_memory_session_store.h"
#include "services/appwrite/realtime.h"
#include "services/appwrite/tables_db.h"
#include "services/local_cache_store_io.h"
#include "services/todo_repository.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <cstdio>
#include <deque>

namespace {

// Requests on their way at once, as many as the network stack keeps connections to one host.
constexpr size_t kInFlight = 6;

QCoro::Task<int> seed(TodoRepository &repository, const CachedWorkspaceState &state)
{
    const QString owner = state.user().id();
    std::deque<QCoro::Task<>> window;
    int failures = 0;
    const auto settleOne = [&]() -> QCoro::Task<> {
        try {
            co_await std::move(window.front());
        } catch (const std::exception &e) {
            if (++failures == 1)
                std::fprintf(stderr, "ui_server_seeder: %s\n", e.what());
        }
        window.pop_front();
    };
    for (const TodoList &list : state.customLists()) {
        window.push_back(repository.upsertList(owner, list));
        if (window.size() >= kInFlight)
            co_await settleOne();
    }
    for (const TodoTask &task : state.tasks()) {
        window.push_back(repository.upsertTask(owner, task));
        if (window.size() >= kInFlight)
            co_await settleOne();
    }
    while (!window.empty())
        co_await settleOne();
    co_return failures;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: ui_server_seeder <cache directory> <endpoint> <project> <session>\n");
        return 2;
    }
    IoLocalCacheStore store(args.at(1));
    const std::optional<CachedWorkspaceState> state = QCoro::waitFor(store.load());
    if (!state) {
        std::fprintf(stderr, "ui_server_seeder: no cache in %s\n", qPrintable(args.at(1)));
        return 1;
    }
    appwrite::InMemorySessionStore sessions;
    appwrite::AppwriteClient client({QUrl(args.at(2)), args.at(3)}, sessions);
    QCoro::waitFor(client.setSession(args.at(4)));
    appwrite::Account account(client);
    appwrite::TablesDB tables(client);
    appwrite::Realtime realtime(client);
    TodoRepository repository(tables, realtime, account, systemClock());
    const int failures = QCoro::waitFor(seed(repository, *state));
    std::printf("ui_server_seeder lists=%lld tasks=%lld failures=%d\n",
                qlonglong(state->customLists().size()), qlonglong(state->tasks().size()), failures);
    return failures == 0 ? 0 : 1;
}
