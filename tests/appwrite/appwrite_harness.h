// One dev server per test plus a backend client wired to it with a manual clock and an
// in-memory session store. restartClient() makes a new client on the same store, as the next
// run of the app would.
#pragma once

#include "core/manual_clock.h"
#include "services/appwrite/account.h"
#include "services/appwrite/appwrite_client.h"
#include "services/appwrite/appwrite_exception.h"
#include "services/appwrite/in_memory_session_store.h"
#include "services/appwrite/realtime.h"
#include "services/appwrite/tables_db.h"
#include "support/await.h"
#include "support/dev_server.h"

#include <QTest>

#include <memory>

namespace velkin::test {

class AppwriteHarness
{
public:
    explicit AppwriteHarness(QStringList serverArgs = {}) : server(std::move(serverArgs)) { }

    bool start()
    {
        if (!server.start()) {
            qWarning("%s", qPrintable(server.errorString()));
            return false;
        }
        restartClient();
        return true;
    }

    appwrite::AppwriteConfig config() const { return {QUrl(server.endpoint()), server.projectId()}; }

    void restartClient()
    {
        // As the app's backend service: calls still on their way end before the handles go.
        if (client)
            client->endCalls();
        realtime.reset();
        tables.reset();
        account.reset();
        client = std::make_unique<appwrite::AppwriteClient>(config(), store, clock);
        account = std::make_unique<appwrite::Account>(*client);
        tables = std::make_unique<appwrite::TablesDB>(*client);
        realtime = std::make_unique<appwrite::Realtime>(*client);
    }

    // A session made by the server's control interface, handed to the client.
    DevSession signIn(const QString &userId)
    {
        const DevSession session = server.createSession(userId);
        if (session.isValid())
            awaitResult(client->setSession(session.value));
        return session;
    }

    DevServerProcess server;
    ManualClock clock;
    appwrite::InMemorySessionStore store;
    std::unique_ptr<appwrite::AppwriteClient> client;
    std::unique_ptr<appwrite::Account> account;
    std::unique_ptr<appwrite::TablesDB> tables;
    std::unique_ptr<appwrite::Realtime> realtime;
};

// Starts a task and hands back where its outcome will land, for tests that must act (advance the
// clock, follow a browser redirect) while the call is still waiting.
template<typename T> std::shared_ptr<std::optional<Outcome<T>>> startCollecting(QCoro::Task<T> task)
{
    auto slot = std::make_shared<std::optional<Outcome<T>>>();
    [](QCoro::Task<T> inner, std::shared_ptr<std::optional<Outcome<T>>> into) -> QCoro::Task<> {
        Outcome<T> outcome = co_await outcomeOf(std::move(inner));
        *into = std::move(outcome);
    }(std::move(task), slot);
    return slot;
}

// The AppwriteException a failed outcome carries; fails the test when it carries something else.
template<typename T> std::optional<appwrite::AppwriteException> appwriteError(const Outcome<T> &outcome)
{
    return outcome.template errorAs<appwrite::AppwriteException>();
}

} // namespace velkin::test
