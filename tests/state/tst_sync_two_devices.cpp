// Two devices of one user (two controllers, two caches, two sessions) against one dev server:
// changes travel through realtime, the writer ignores its own echo, concurrent edits of different
// records both survive, an edit made offline arrives after the reconnect, and a seeded run of
// random commands under injected faults (failed, cut and answer-lost requests, cut realtime,
// devices killed or quit mid-flush and started again, second starts, clock jumps) ends with both
// devices and the server in agreement and no acknowledged edit lost.
#include "core/async.h"
#include "sync_device.h"

#include <QJsonArray>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace fixture;
using namespace syncfx;

#define WAIT_FOR(cond) QTRY_VERIFY_WITH_TIMEOUT(cond, 20000)

namespace {

// Every record of a workspace as text, by kind and id.
QMap<QString, QString> records(const TodoController &c)
{
    QMap<QString, QString> out;
    for (const TodoFolder &f : c.folders())
        out.insert(u"folders:"_s + f.id(), QString::fromUtf8(payloadText(f)));
    for (const TodoList &l : c.lists()) {
        if (!l.isSmart())
            out.insert(u"lists:"_s + l.id(), QString::fromUtf8(payloadText(l)));
    }
    for (const TodoTask &t : c.allTasks())
        out.insert(u"tasks:"_s + t.id(), QString::fromUtf8(payloadText(t)));
    out.insert(u"userPrefs:dark_mode"_s, c.isDarkMode() ? u"true"_s : u"false"_s);
    return out;
}

// The same for a cache document (what a device left on disk).
QMap<QString, QString> records(const CachedWorkspaceState &state)
{
    QMap<QString, QString> out;
    for (const TodoFolder &f : state.folders())
        out.insert(u"folders:"_s + f.id(), QString::fromUtf8(payloadText(f)));
    for (const TodoList &l : state.customLists())
        out.insert(u"lists:"_s + l.id(), QString::fromUtf8(payloadText(l)));
    for (const TodoTask &t : state.tasks())
        out.insert(u"tasks:"_s + t.id(), QString::fromUtf8(payloadText(t)));
    out.insert(u"userPrefs:dark_mode"_s,
               state.pref(u"dark_mode").value_or(u"false"_s) == u"true" ? u"true"_s : u"false"_s);
    return out;
}

// The same for the server's rows of the user.
QMap<QString, QString> serverRecords(DevServerProcess &server)
{
    QMap<QString, QString> out;
    const std::pair<const char *, const char *> tables[] = {
        {"groups", "folders"}, {"lists", "lists"}, {"tasks", "tasks"}};
    for (const auto &[table, kind] : tables) {
        for (const QJsonValue &row : server.rows(QString::fromLatin1(table))) {
            const QJsonObject o = row.toObject();
            out.insert(QString::fromLatin1(kind) + u':' + o.value(u"$id"_s).toString(),
                       o.value(u"payload"_s).toString());
        }
    }
    // Two devices may each create a row for the preference before seeing the other's; the one
    // created last wins, as in the backend's listing (by sequence), not the dump's order (by id).
    qint64 darkModeSequence = -1;
    for (const QJsonValue &row : server.rows(u"user_prefs"_s)) {
        const QJsonObject o = row.toObject();
        const qint64 sequence = o.value(u"$sequence"_s).toInteger();
        if (o.value(u"key"_s) == u"dark_mode"_s && sequence > darkModeSequence) {
            darkModeSequence = sequence;
            out.insert(u"userPrefs:dark_mode"_s, o.value(u"value"_s).toString());
        }
    }
    if (!out.contains(u"userPrefs:dark_mode"_s))
        out.insert(u"userPrefs:dark_mode"_s, u"false"_s);
    return out;
}

const QString kDeleted = u"<deleted>"_s;

// The keys of the records two workspaces disagree on; a missing record counts as kDeleted.
QStringList changedKeys(const QMap<QString, QString> &left, const QMap<QString, QString> &right)
{
    QStringList keys = left.keys() + right.keys();
    keys.removeDuplicates();
    keys.removeIf(
        [&](const QString &key) { return left.value(key, kDeleted) == right.value(key, kDeleted); });
    return keys;
}

// Those records, one line each, for a readable failure.
QString differences(const QMap<QString, QString> &left, const QMap<QString, QString> &right)
{
    QStringList lines;
    for (const QString &key : changedKeys(left, right))
        lines << key + u": "_s + left.value(key, kDeleted) + u" | "_s + right.value(key, kDeleted);
    return lines.join(u'\n');
}

} // namespace

class TstSyncTwoDevices : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServerProcess> _server;
    std::unique_ptr<ManualClock> _clock;
    std::unique_ptr<Device> _a;
    std::unique_ptr<Device> _b;

    DevServerProcess &server() { return *_server; }
    TodoController &a() { return _a->c(); }
    TodoController &b() { return _b->c(); }
    QString uid() const { return _server->testUserId(); }

    bool bothIdle() const { return _a->idle() && _b->idle(); }

    // A starts first and pushes its welcome task, so B finds a used account.
    bool startBoth()
    {
        if (!_a->signIn(uid()) || !_a->run(a().bootstrapSession()).ok()
            || !_a->run(a().flushPendingChanges()).ok())
            return false;
        if (!_b->signIn(uid()) || !_b->run(b().bootstrapSession()).ok())
            return false;
        return server().waitForRealtimeConnections(2, uid()) && records(a()) == records(b());
    }

    // Pushes everything, reconnecting where needed, then reloads both devices. Returns what kept
    // the devices from settling, empty when they did.
    QString settle()
    {
        server().clearRules();
        for (int round = 0; round < 30; ++round) {
            for (Device *d : {_a.get(), _b.get()}) {
                if (d->c().requiresReauth())
                    return u"a device lost its session"_s;
                if (d->c().isOffline())
                    d->run(d->c().tryReconnectAndSync());
                if (d->c().hasPendingChanges())
                    d->run(d->c().flushPendingChanges());
            }
            if (!a().hasPendingChanges() && !b().hasPendingChanges() && !a().isOffline() && !b().isOffline())
                break;
        }
        if (a().hasPendingChanges() || b().hasPendingChanges())
            return u"changes still pending (A %1, B %2)"_s.arg(a().hasPendingChanges())
                .arg(b().hasPendingChanges());
        // Let dropped realtime connections come back, and every event already sent arrive (a
        // marker written last reaches both), before the final reload. Reconnect timers and the
        // connect time-out run on the manual clock while each attempt needs real socket traffic:
        // one jump of a minute would time out every attempt it starts. So time goes on in steps,
        // each waiting for the attempts it started.
        const auto connecting = [this] {
            return _a->realtime->state() == appwrite::Realtime::State::Connecting
                || _b->realtime->state() == appwrite::Realtime::State::Connecting;
        };
        const auto connected = [this] {
            return _a->realtime->state() == appwrite::Realtime::State::Connected
                && _b->realtime->state() == appwrite::Realtime::State::Connected;
        };
        for (int step = 0; step < 30 && !connected(); ++step) {
            _clock->advance(5s);
            // An attempt still hanging is timed out by the next step's clock.
            (void)QTest::qWaitFor([&] { return !connecting(); }, 20000);
        }
        if (!connected() || !server().waitForRealtimeConnections(2, uid()))
            return u"realtime did not reconnect"_s;
        server().seedRow(u"tasks"_s, u"marker"_s,
                         taskRow(uid(), task(u"marker"_s, u"Marker"_s, u"smart_tasks"_s, _clock->now())));
        if (!QTest::qWaitFor([&] { return a().taskById(u"marker"_s) && b().taskById(u"marker"_s); }, 20000))
            return u"the marker did not arrive (A %1, B %2)"_s.arg(bool(a().taskById(u"marker"_s)))
                .arg(bool(b().taskById(u"marker"_s)));
        if (!_a->run(a().refreshFromBackend()).ok() || !_b->run(b().refreshFromBackend()).ok())
            return u"a reload failed"_s;
        return bothIdle() ? QString() : u"a device is still busy after the reload"_s;
    }

private Q_SLOTS:
    void init()
    {
        _server = std::make_unique<DevServerProcess>();
        QVERIFY2(_server->start(), qPrintable(_server->errorString()));
        _clock = std::make_unique<ManualClock>(DateTime::fromLocal(2025, 6, 18, 10, 30));
        _a = std::make_unique<Device>(*_server, *_clock);
        _b = std::make_unique<Device>(*_server, *_clock);
    }

    void cleanup()
    {
        _a.reset();
        _b.reset();
        _server.reset();
        _clock.reset();
    }

    void editReachesTheOtherDeviceAndTheEchoIsIgnored()
    {
        QVERIFY(startBoth());
        a().addTask(u"From A"_s);
        const QString id = a().allTasks().first().id();
        QVERIFY(_a->run(a().flushPendingChanges()).ok());
        QSignalSpy aChanges(&a(), &TodoController::changed);
        WAIT_FOR(b().taskById(id).has_value());
        QCOMPARE(b().taskById(id)->title(), u"From A"_s);

        // A marker written after the echo reaches A after it: by then the echo was seen and dropped.
        server().seedRow(u"tasks"_s, u"marker"_s,
                         taskRow(uid(), task(u"marker"_s, u"Marker"_s, u"smart_tasks"_s, _clock->now())));
        WAIT_FOR(a().taskById(u"marker"_s).has_value());
        QCOMPARE(aChanges.count(), 1);

        // Edits and deletions travel the same way, however soon after A's own write.
        b().updateTaskTitle(id, u"Renamed on B"_s);
        b().toggleDarkMode();
        QVERIFY(_b->run(b().flushPendingChanges()).ok());
        WAIT_FOR(a().taskById(id)->title() == u"Renamed on B" && a().isDarkMode());
        b().deleteTask(id);
        QVERIFY(_b->run(b().flushPendingChanges()).ok());
        WAIT_FOR(!a().taskById(id).has_value());
    }

    // The two devices edit the same task a second apart: the later edit wins on both, without a
    // reload (the first writer does not take the other's change for its own echo).
    void editsOfOneTaskASecondApartConverge()
    {
        QVERIFY(startBoth());
        a().addTask(u"Shared"_s);
        const QString id = a().allTasks().first().id();
        QVERIFY(_a->run(a().flushPendingChanges()).ok());
        WAIT_FOR(b().taskById(id).has_value());

        a().updateTaskTitle(id, u"A's title"_s);
        QVERIFY(_a->run(a().flushPendingChanges()).ok());
        WAIT_FOR(b().taskById(id)->title() == u"A's title");
        _clock->advance(1s);
        b().updateTaskTitle(id, u"B's title"_s);
        QVERIFY(_b->run(b().flushPendingChanges()).ok());
        WAIT_FOR(a().taskById(id)->title() == u"B's title");
        QCOMPARE(serverTaskTitles(server()).value(id), u"B's title"_s);
        QCOMPARE(records(a()), records(b()));
    }

    void concurrentEditsOfDifferentRecordsBothSurvive()
    {
        QVERIFY(startBoth());
        a().addTask(u"First"_s);
        a().addTask(u"Second"_s);
        const QString first = a().allTasks().at(1).id();
        const QString second = a().allTasks().at(0).id();
        QVERIFY(_a->run(a().flushPendingChanges()).ok());
        WAIT_FOR(b().taskById(first) && b().taskById(second));

        _clock->advance(7s); // out of A's own-write window
        a().updateTaskTitle(first, u"First, edited on A"_s);
        b().updateTaskTitle(second, u"Second, edited on B"_s);
        auto flushA = a().flushPendingChanges();
        auto flushB = b().flushPendingChanges();
        WAIT_FOR(flushA.isReady() && flushB.isReady());

        WAIT_FOR(a().taskById(second)->title() == u"Second, edited on B");
        WAIT_FOR(b().taskById(first)->title() == u"First, edited on A");
        QVERIFY(_a->run(a().refreshFromBackend()).ok());
        QVERIFY(_b->run(b().refreshFromBackend()).ok());
        QCOMPARE(records(a()), records(b()));
        QCOMPARE(serverTaskTitles(server()).value(first), u"First, edited on A"_s);
        QCOMPARE(serverTaskTitles(server()).value(second), u"Second, edited on B"_s);
    }

    void offlineEditArrivesAfterTheReconnect()
    {
        QVERIFY(startBoth());
        // The server is unreachable for new requests; open realtime connections stay.
        server().dropNext(u"*"_s, u"/v1/*"_s, 0);
        a().addTask(u"Written offline on A"_s);
        const QString id = a().allTasks().first().id();
        _clock->advance(60s);
        WAIT_FOR(bothIdle() && a().isOffline());
        QVERIFY(!b().taskById(id));

        server().clearRules();
        _clock->advance(5s);
        WAIT_FOR(bothIdle() && !a().isOffline());
        WAIT_FOR(b().taskById(id).has_value());
        QCOMPARE(b().taskById(id)->title(), u"Written offline on A"_s);
    }

    // Over a thousand random commands on both devices while the server fails requests, loses
    // answers and drops realtime connections at random, devices are killed (left with what is on
    // disk) or quit in order in the middle of a flush and started again, the app is started a
    // second time on a device's data directory, and the wall clock jumps. VELKIN_SYNC_SEED replays
    // a failing run; VELKIN_SYNC_STEPS changes its length.
    void randomCommandsUnderFaultsLoseNothing()
    {
        const quint32 seed = qEnvironmentVariableIsSet("VELKIN_SYNC_SEED")
            ? quint32(qEnvironmentVariableIntValue("VELKIN_SYNC_SEED"))
            : QRandomGenerator::global()->generate();
        const int steps = qEnvironmentVariableIsSet("VELKIN_SYNC_STEPS")
            ? qEnvironmentVariableIntValue("VELKIN_SYNC_STEPS")
            : 1200;
        qInfo("seed %u (set VELKIN_SYNC_SEED to replay)", seed);
        QRandomGenerator rng(seed);
        QVERIFY(startBoth());
        QVERIFY(_a->isPrimaryInstance && _b->isPrimaryInstance);

        // Each device's last acknowledged version of every record it changed. Typing is written to
        // the cache only after a pause: its versions count once a cache write followed (any change
        // that did not wait writes everything). A version never acknowledged leaves the device's
        // version before it as its last.
        QMap<QString, QString> lastOf[2];
        QMap<QString, QString> waitingOf[2]; // versions made while a typing pause was pending
        // The cache was written: what waited for it is acknowledged.
        const auto confirmWaiting = [&](int device) {
            for (auto it = waitingOf[device].cbegin(); it != waitingOf[device].cend(); ++it)
                lastOf[device].insert(it.key(), it.value());
            waitingOf[device].clear();
        };
        const auto track = [&](int device, const QMap<QString, QString> &before,
                               const QMap<QString, QString> &after, bool waiting) {
            if (!waiting)
                confirmWaiting(device);
            for (const QString &key : changedKeys(before, after)) {
                waitingOf[device].remove(key);
                (waiting ? waitingOf : lastOf)[device].insert(key, after.value(key, kDeleted));
            }
        };
        const auto pick = [&](const QStringList &ids) {
            return ids.isEmpty() ? QString() : ids.at(rng.bounded(int(ids.size())));
        };
        const auto customListIds = [](TodoController &c) {
            QStringList ids;
            for (const TodoList &l : c.lists())
                if (!l.isSmart())
                    ids << l.id();
            return ids;
        };
        const auto folderIds = [](TodoController &c) {
            QStringList ids;
            for (const TodoFolder &f : c.folders())
                ids << f.id();
            return ids;
        };
        Device *devices[2] = {_a.get(), _b.get()};

        // What each device did and saw, to tell how a record reached its final state.
        QStringList history;
        QMap<QString, QString> seen[2];
        const auto noteChanges = [&history](const QString &what, const QMap<QString, QString> &from,
                                            const QMap<QString, QString> &to) {
            for (const QString &key : changedKeys(from, to))
                history << what + u": "_s + key + u": "_s + to.value(key, kDeleted);
        };
        struct Figures
        {
            int commands = 0, kills = 0, killsMidFlush = 0, quits = 0, quitsMidFlush = 0, secondStarts = 0,
                realtimeCuts = 0, clockJumps = 0, unacknowledged = 0;
        } figures;

        // A flush of the device with its first write held at the server: the device is then in
        // the middle of a flush. Returns the hold rule ("" when nothing is being written).
        const auto holdMidFlush = [&](Device &d) -> QString {
            TodoController &c = d.c();
            const PendingSyncQueue &q = c.syncQueue();
            const bool writes = !q.dirtyFolderIds().isEmpty() || !q.dirtyListIds().isEmpty()
                || !q.dirtyTaskIds().isEmpty() || !q.dirtyPrefKeys().isEmpty();
            if (!writes || c.isFlushing() || c.isOffline() || c.requiresReauth())
                return QString();
            server().clearRules();
            const QString rule = server().hold(u"PUT"_s, u"/v1/tablesdb/*"_s, 0);
            velkin::startDetached(c.flushPendingChanges());
            if (!server().waitForHeld(1)) {
                server().release(rule);
                server().clearRules();
                return QString();
            }
            return rule;
        };
        // The held write dies with the device (cut: not carried out) or lands after it is gone.
        const auto endHold = [&](const QString &rule) {
            if (rule.isEmpty())
                return;
            server().release(rule, rng.bounded(2) == 0);
            server().clearRules();
        };
        // Starts the device again from its data directory; what it had in memory and not on
        // disk was never acknowledged.
        const auto startAgain = [&](int device, const QMap<QString, QString> &inMemory,
                                    bool debouncePending) {
            Device &d = *devices[device];
            d.build();
            QVERIFY(d.isPrimaryInstance);
            const std::optional<CachedWorkspaceState> onDisk = d.cachedState();
            QVERIFY(onDisk);
            const QMap<QString, QString> disk = records(*onDisk);
            for (const QString &key : changedKeys(inMemory, disk)) {
                // Only typing waits for its cache write.
                QVERIFY2(debouncePending && key.startsWith(u"tasks:"_s),
                         qPrintable(key + u" differs on disk: "_s + disk.value(key, kDeleted) + u" | "_s
                                    + inMemory.value(key, kDeleted)));
                if (waitingOf[device].contains(key)
                    && waitingOf[device].value(key) == inMemory.value(key, kDeleted)) {
                    waitingOf[device].remove(key);
                    ++figures.unacknowledged;
                }
            }
            // The rest of what waited reached the disk.
            confirmWaiting(device);
            QVERIFY(d.run(d.c().bootstrapSession()).ok());
            seen[device] = records(d.c());
        };

        for (int step = 0; step < steps; ++step) {
            const int device = int(rng.bounded(2));
            TodoController &c = devices[device]->c();
            for (int d : {0, 1}) {
                const QMap<QString, QString> now = records(devices[d]->c());
                noteChanges(u"%1 %2 received"_s.arg(step).arg(QChar(u'A' + d)), seen[d], now);
                seen[d] = now;
            }
            const QMap<QString, QString> before = records(c);
            const QString word = u"w%1"_s.arg(step);
            const QStringList tasks = idsOf(c.allTasks());
            ++figures.commands;
            switch (rng.bounded(12)) {
            case 0:
            case 1:
                c.selectList(pick(customListIds(c) << u"smart_tasks"_s));
                c.addTask(u"Task "_s + word);
                break;
            case 2:
            case 3:
                if (!tasks.isEmpty())
                    c.updateTaskTitle(pick(tasks), u"Title "_s + word);
                break;
            case 4:
                if (!tasks.isEmpty())
                    c.toggleTaskCompleted(pick(tasks));
                break;
            case 5:
                if (!tasks.isEmpty())
                    c.toggleTaskImportant(pick(tasks));
                break;
            case 6:
                if (!tasks.isEmpty())
                    c.deleteTask(pick(tasks));
                break;
            case 7:
                c.createList(u"List "_s + word, rng.bounded(2) ? pick(folderIds(c)) : QString());
                break;
            case 8:
                if (!customListIds(c).isEmpty())
                    c.renameList(pick(customListIds(c)), u"List "_s + word);
                break;
            case 9:
                if (rng.bounded(3) == 0 && !customListIds(c).isEmpty())
                    c.deleteList(pick(customListIds(c)));
                else
                    c.createFolder(u"Folder "_s + word);
                break;
            case 10:
                if (rng.bounded(4) == 0 && !folderIds(c).isEmpty())
                    c.deleteFolder(pick(folderIds(c)));
                else if (!folderIds(c).isEmpty())
                    c.renameFolder(pick(folderIds(c)), u"Folder "_s + word);
                break;
            case 11:
                c.toggleDarkMode();
                break;
            }
            seen[device] = records(c);
            noteChanges(u"%1 %2 changed"_s.arg(step).arg(QChar(u'A' + device)), before, seen[device]);
            track(device, before, seen[device], TodoControllerTestAccess::cacheTimerActive(c));

            // Faults.
            const int fault = int(rng.bounded(48));
            if (fault < 12)
                history << u"%1 fault %2 on %3"_s.arg(step).arg(fault).arg(QChar(u'A' + device));
            switch (fault) {
            case 0:
            case 1:
                server().failNext(u"*"_s, u"/v1/tablesdb/*"_s, rng.bounded(2) ? 500 : 503,
                                  1 + int(rng.bounded(3)));
                break;
            case 2:
            case 3:
                server().dropNext(u"*"_s, u"/v1/*"_s, 2 + int(rng.bounded(4)));
                break;
            case 4:
            case 5:
                server().closeRealtime(rng.bounded(2) == 0);
                ++figures.realtimeCuts;
                break;
            case 6:
            case 7: // the writes land, their answers are lost
                server().dropNext(u"*"_s, u"/v1/tablesdb/*"_s, 2 + int(rng.bounded(3)), true);
                break;
            case 8: { // killed, mid-flush when something is being written
                Device &d = *devices[device];
                const QString rule = holdMidFlush(d);
                const QMap<QString, QString> inMemory = records(d.c());
                const bool debouncePending = TodoControllerTestAccess::cacheTimerActive(d.c());
                d.kill();
                endHold(rule);
                ++figures.kills;
                figures.killsMidFlush += rule.isEmpty() ? 0 : 1;
                startAgain(device, inMemory, debouncePending);
                break;
            }
            case 9: { // quit in order, mid-flush when something is being written
                Device &d = *devices[device];
                const QString rule = holdMidFlush(d);
                QMap<QString, QString> inMemory;
                d.quit([&] { endHold(rule); }, [&] { inMemory = records(d.c()); });
                ++figures.quits;
                figures.quitsMidFlush += rule.isEmpty() ? 0 : 1;
                startAgain(device, inMemory, false);
                break;
            }
            case 10: { // the app started again on the device's data directory hands over and ends
                Device &d = *devices[device];
                const int activations = d.activations;
                QProcess second;
                second.start(QStringLiteral(VELKIN_SINGLE_INSTANCE_HOLDER), {d.cacheDir.path()});
                QVERIFY(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 20000));
                QCOMPARE(second.exitCode(), 0);
                QCOMPARE(second.readAllStandardOutput().trimmed(), QByteArray("handed-over"));
                QCOMPARE(d.activations, activations + 1);
                ++figures.secondStarts;
                break;
            }
            case 11: { // the wall clock is set forward or back
                const qint64 hours = 1 + rng.bounded(30);
                _clock->jumpWallClock(_clock->now().addSecs((rng.bounded(2) ? hours : -hours) * 3600));
                ++figures.clockJumps;
                break;
            }
            default:
                break;
            }
            // Time passes now and then: batch flushes and probes run.
            if (rng.bounded(4) == 0) {
                const auto seconds = std::chrono::seconds(1 + rng.bounded(40));
                history << u"%1 time +%2 s"_s.arg(step).arg(seconds.count());
                _clock->advance(seconds);
                confirmWaiting(0);
                confirmWaiting(1);
                WAIT_FOR(bothIdle());
            }
        }

        const QString unsettled = settle();
        // Both devices ran on to the end: what waited for the typing pause was written.
        confirmWaiting(0);
        confirmWaiting(1);
        QVERIFY2(unsettled.isEmpty(), qPrintable(unsettled));
        const QMap<QString, QString> finalA = records(a());
        const QMap<QString, QString> finalB = records(b());
        QVERIFY2(finalB == finalA, qPrintable(u"B | A\n"_s + differences(finalB, finalA)));
        const QMap<QString, QString> onServer = serverRecords(server());
        QVERIFY2(onServer == finalA, qPrintable(u"server | A\n"_s + differences(onServer, finalA)));

        // Logs the record's history (test messages are cut short).
        const auto logHistoryOf = [&history](const QString &key) {
            for (const QString &line : history) {
                if (line.contains(key) || line.contains(u" fault "_s) || line.contains(u" time +"_s))
                    qInfo().noquote() << line;
            }
        };
        // An acknowledged edit is lost when the record ends as neither device's last version.
        QStringList lost;
        for (const QString &key : lastOf[0].keys() + lastOf[1].keys()) {
            if (lost.contains(key))
                continue;
            const QString final = finalA.value(key, kDeleted);
            const bool onA = lastOf[0].contains(key);
            const bool onB = lastOf[1].contains(key);
            const bool kept =
                (onA && final == lastOf[0].value(key)) || (onB && final == lastOf[1].value(key));
            if (!kept) {
                lost << key;
                qInfo().noquote() << key + u": "_s + final + u" is not "_s + lastOf[0].value(key, u"-"_s)
                        + u" (A) or "_s + lastOf[1].value(key, u"-"_s) + u" (B)"_s;
                logHistoryOf(key);
            }
        }
        qInfo("commands %d, kills %d (%d mid-flush), orderly quits %d (%d mid-flush), second starts %d, "
              "realtime cuts %d, clock jumps %d; edits never acknowledged (typing killed before its cache "
              "write) %d; acknowledged edits lost %lld",
              figures.commands, figures.kills, figures.killsMidFlush, figures.quits, figures.quitsMidFlush,
              figures.secondStarts, figures.realtimeCuts, figures.clockJumps, figures.unacknowledged,
              qlonglong(lost.size()));
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join(u", ")));
    }
};

QTEST_GUILESS_MAIN(TstSyncTwoDevices)
#include "tst_sync_two_devices.moc"
