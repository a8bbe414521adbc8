// One device of the sync tests: a controller with its own backend client, session store, cache
// directory and repository, all on one manual clock, talking to a dev server over loopback.
// restart() is the next run of the app on the same device (same session store and cache file);
// kill() ends a run the hard way (only what reached the disk is left), quit() the way the app
// quits. Each run holds the single-instance guard of its data directory.
#pragma once

#include "controller_fixture.h"
#include "services/appwrite/account.h"
#include "services/appwrite/appwrite_client.h"
#include "services/appwrite/in_memory_session_store.h"
#include "services/appwrite/realtime.h"
#include "services/appwrite/tables_db.h"
#include "services/auth_service.h"
#include "services/backup_store.h"
#include "services/local_cache_store_io.h"
#include "services/single_instance_guard.h"
#include "services/todo_repository.h"
#include "support/await.h"
#include "support/dev_server.h"
#include "support/stand_in_browser.h"

#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

namespace syncfx {

using namespace Qt::StringLiterals;
using velkin::test::DevServerProcess;

// Records what the controller asks of the operating system's notifications.
class RecordingReminderBackend final : public ReminderNotificationBackend
{
public:
    QCoro::Task<> initialize(TapCallback) override { co_return; }
    QCoro::Task<> requestPermissionsIfNeeded() override { co_return; }
    QCoro::Task<> schedule(QString, QString, int, DateTime, QString) override { co_return; }
    QCoro::Task<> showImmediate(QString, QString, int, QString) override { co_return; }
    QCoro::Task<> cancel(int) override { co_return; }
    QCoro::Task<> cancelAll() override
    {
        ++cancelAllCalls;
        co_return;
    }
    int cancelAllCalls = 0;
};

class Device
{
public:
    Device(DevServerProcess &server, ManualClock &clock) : _server(server), _clock(clock) { build(); }
    ~Device() { tearDown(); }

    TodoController &c() { return *controller; }

    void build()
    {
        guard = std::make_unique<SingleInstanceGuard>(cacheDir.path());
        QObject::connect(guard.get(), &SingleInstanceGuard::activationRequested, [this] { ++activations; });
        isPrimaryInstance = guard->acquire() == SingleInstanceGuard::Outcome::primary;
        const appwrite::AppwriteConfig config {QUrl(_server.endpoint()), _server.projectId()};
        client = std::make_unique<appwrite::AppwriteClient>(config, sessionStore, _clock);
        account = std::make_unique<appwrite::Account>(*client);
        account->setBrowserOpener(_browser.opener());
        tables = std::make_unique<appwrite::TablesDB>(*client);
        realtime = std::make_unique<appwrite::Realtime>(*client);
        store = std::make_shared<IoLocalCacheStore>(cacheDir.path());
        backups = std::make_shared<BackupStore>(cacheDir.filePath(u"backups"_s), _clock);
        repository = std::make_shared<TodoRepository>(*tables, *realtime, *account, _clock);
        auth = std::make_shared<AuthService>(*account);
        ControllerServices services {&_clock, &_clock, &reminders};
        services.cacheStore = store;
        services.repository = repository;
        services.authService = auth;
        services.backupStore = backups;
        services.ping = [c = client.get()] { return c->ping(); };
        controller = std::make_unique<TodoController>(std::move(services));
    }

    void tearDown()
    {
        if (controller) {
            controller->dispose();
            store->waitForPendingWrites(std::chrono::seconds(10));
            backups->waitForPendingWrites(std::chrono::seconds(10));
        }
        controller.reset();
        // As the app's backend service: the calls still on their way end before the handles go.
        if (client)
            client->endCalls();
        auth.reset();
        repository.reset();
        store.reset();
        backups.reset();
        realtime.reset();
        tables.reset();
        account.reset();
        client.reset();
        guard.reset();
    }

    // Killed: nothing runs on, nothing more is written. (The cache writes already handed to the
    // writer thread still finish; what was only waiting for a timer is lost.)
    void kill()
    {
        controller.reset();
        // This process cannot stop the writer thread halfway; what it was handed counts as written.
        store->waitForPendingWrites(std::chrono::seconds(10));
        tearDown();
    }

    // The app's quit: the cache first, then what is pending is pushed (after a running flush
    // has ended), the cache once more, and the controller stops.
    // whilePushing runs while the push waits for a flush already under way; lastLook just
    // before the controller goes.
    void quit(const std::function<void()> &whilePushing = {}, const std::function<void()> &lastLook = {})
    {
        if (!controller->flushLocalCacheBlocking(std::chrono::seconds(3)))
            qWarning("the cache was not written on quit");
        if (whilePushing)
            whilePushing();
        if (controller->hasPendingChanges() && controller->hasCurrentUser()) {
            (void)QTest::qWaitFor([this] { return !controller->isFlushing(); }, 20000);
            run(controller->flushPendingChanges());
            controller->flushLocalCacheBlocking(std::chrono::seconds(3));
        }
        if (lastLook)
            lastLook();
        tearDown();
    }

    // The next start of the app on this device.
    void restart()
    {
        tearDown();
        build();
    }

    // A session of the user made by the server, handed to this device's client.
    bool signIn(const QString &userId)
    {
        const velkin::test::DevSession session = _server.createSession(userId);
        if (!session.isValid())
            return false;
        sessionId = session.id;
        return velkin::test::awaitResult(client->setSession(session.value)).ok();
    }

    // Runs a controller coroutine to its end.
    template<typename T> velkin::test::Outcome<T> run(QCoro::Task<T> task)
    {
        return velkin::test::awaitResult(std::move(task));
    }

    bool idle() const
    {
        return !controller->isSyncing() && !controller->isFlushing() && !controller->isReconnecting()
            && !controller->isAuthLoading();
    }

    bool cacheFileExists() const
    {
        store->waitForPendingWrites(std::chrono::seconds(10));
        return QFile::exists(store->filePath());
    }

    std::optional<CachedWorkspaceState> cachedState() const
    {
        auto loaded = velkin::test::awaitResult(store->load());
        return loaded.ok() && loaded.value ? *loaded.value : std::nullopt;
    }

    QTemporaryDir cacheDir;
    std::unique_ptr<SingleInstanceGuard> guard;
    int activations = 0;
    bool isPrimaryInstance = false;
    appwrite::InMemorySessionStore sessionStore;
    RecordingReminderBackend reminders;
    QString sessionId;
    std::unique_ptr<appwrite::AppwriteClient> client;
    std::unique_ptr<appwrite::Account> account;
    std::unique_ptr<appwrite::TablesDB> tables;
    std::unique_ptr<appwrite::Realtime> realtime;
    std::shared_ptr<IoLocalCacheStore> store;
    std::shared_ptr<BackupStore> backups;
    std::shared_ptr<TodoRepository> repository;
    std::shared_ptr<AuthService> auth;
    std::unique_ptr<TodoController> controller;

private:
    DevServerProcess &_server;
    ManualClock &_clock;
    velkin::test::StandInBrowser _browser;
};

// Rows as another device writes them.
inline QJsonObject taskRow(const QString &ownerId, const TodoTask &task)
{
    return {{u"ownerId"_s, ownerId},
            {u"listId"_s, task.listId()},
            {u"payload"_s, QString::fromUtf8(fixture::payloadText(task))}};
}

// The server's task rows: id -> title.
inline QMap<QString, QString> serverTaskTitles(DevServerProcess &server)
{
    QMap<QString, QString> out;
    for (const QJsonValue &row : server.rows(u"tasks"_s)) {
        const QJsonObject o = row.toObject();
        const QJsonObject payload =
            QJsonDocument::fromJson(o.value(u"payload"_s).toString().toUtf8()).object();
        out.insert(o.value(u"$id"_s).toString(), payload.value(u"title"_s).toString());
    }
    return out;
}

// Whether the queue object (as cached) holds id in its set key ("dirtyTaskIds").
inline bool queueHolds(const rapidjson::Value &queue, const char *key, const QString &id)
{
    const rapidjson::Value *ids = Json::member(queue, key);
    if (!ids || !ids->IsArray())
        return false;
    for (const rapidjson::Value &value : ids->GetArray()) {
        if (value.IsString() && Json::toQString(value) == id)
            return true;
    }
    return false;
}

inline QMap<QString, QString> localTaskTitles(const TodoController &c)
{
    QMap<QString, QString> out;
    for (const TodoTask &t : c.allTasks())
        out.insert(t.id(), t.title());
    return out;
}

// One device against a dev server of its own, on a manual clock: the set-up of the sync tests that
// need a single device. A test class derives from it beside QObject and calls setUpDevice() from
// init() and tearDownDevice() from cleanup().
class OneDeviceFixture
{
protected:
    // False (with the server's error) when the dev server did not start.
    bool setUpDevice(QString *error)
    {
        _server = std::make_unique<DevServerProcess>();
        if (!_server->start()) {
            *error = _server->errorString();
            return false;
        }
        _clock = std::make_unique<ManualClock>(DateTime::fromLocal(2025, 6, 18, 10, 30));
        _dev = std::make_unique<Device>(*_server, *_clock);
        return true;
    }
    void tearDownDevice()
    {
        _dev.reset();
        _server.reset();
        _clock.reset();
    }

    DevServerProcess &server() { return *_server; }
    ManualClock &clock() { return *_clock; }
    Device &dev() { return *_dev; }
    TodoController &c() { return _dev->c(); }
    QString uid() const { return _server->testUserId(); }

    // Signed in, started, and the first-run welcome task pushed: nothing pending.
    bool startOnline()
    {
        if (!dev().signIn(uid()) || !dev().run(c().bootstrapSession()).ok())
            return false;
        if (!dev().run(c().flushPendingChanges()).ok())
            return false;
        return c().hasCurrentUser() && !c().hasPendingChanges() && !c().isOffline();
    }

private:
    std::unique_ptr<DevServerProcess> _server;
    std::unique_ptr<ManualClock> _clock;
    std::unique_ptr<Device> _dev;
};

} // namespace syncfx
