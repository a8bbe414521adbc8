// Realtime against the dev server: events after writes by another device or client, channel
// routing and closing subscriptions, identity of the connection, heartbeat, reconnection after a
// dropped socket on the manual clock, the policy error that ends retrying, and disconnecting.
#include "appwrite_harness.h"
#include "services/appwrite/permission.h"

#include <QJsonArray>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace appwrite;
using namespace velkin::test;

namespace {

// Channel names follow the pattern tablesdb, database, tables, table, rows, so this one covers the
// rows that the tests seed into tasks. Event names start with databases instead, so a channel
// cannot be used as a prefix to match them.
const QString tasksChannel = u"tablesdb.todo_db.tables.tasks.rows"_s;
const QString listsChannel = u"tablesdb.todo_db.tables.lists.rows"_s;
// Milliseconds of real time, as sockets and the server process do not follow the manual clock. The
// waits end as soon as their condition holds, so only a failing test spends all of it.
constexpr int ioTimeout = 20000;

// Payload is a string holding JSON text, not a nested object. No permissions are given here, yet
// the first test expects three on the row that arrives, so they come from the seeding.
QJsonObject seededTask(const QString &ownerId)
{
    return QJsonObject {
        {u"ownerId"_s, ownerId}, {u"listId"_s, u"inbox"_s}, {u"payload"_s, u"{\"title\":\"x\"}"_s}};
}

struct Received
{
    QList<RealtimeEvent> events;
    // The lambda keeps a pointer to this object, so the object must stay where it is for as long
    // as events can arrive. A copy made afterwards would stay empty while the original went on
    // collecting.
    Realtime::Callback callback()
    {
        return [this](const RealtimeEvent &event) { events.append(event); };
    }
};

// Looks for an exact channel name in any of the connections. An empty list gives false, so a
// caller that wants the channel gone must also check that a connection exists.
bool connectionHasChannel(const QJsonArray &connections, const QString &channel)
{
    for (const QJsonValue &connection : connections) {
        if (connection[u"channels"_s].toArray().contains(channel))
            return true;
    }
    return false;
}

} // namespace

// QtTest runs each private slot as a test. Each one starts its own harness, so no rows, sessions
// or clock time carry over and the order of the tests does not matter.
class TstAppwriteRealtime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eventsArriveAfterOtherWrites();
    void subscriptionsGetOnlyTheirChannels();
    void signInReopensTheConnectionAsTheUser();
    void deadSessionConnectsAsGuestWithoutRetrying();
    void heartbeatIsAnswered();
    void reconnectsAfterDroppedSocket();
    void policyErrorEndsRetrying();
    void disconnectAllClosesEverything();
};

void TstAppwriteRealtime::eventsArriveAfterOtherWrites()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    const QString me = h.server.testUserId();
    QVERIFY(h.signIn(me).isValid());
    Received received;
    const RealtimeSubscription subscription = h.realtime->subscribe({tasksChannel}, received.callback());
    QTRY_COMPARE_WITH_TIMEOUT(h.realtime->state(), Realtime::State::Connected, ioTimeout);
    // Connected is the client's view only. Waiting until the server lists the connection with this
    // user and channel keeps the write below from happening before there is anyone to send it to.
    QVERIFY(h.server.waitForRealtimeConnections(1, me, tasksChannel));

    // Another device writes.
    h.server.seedRow(u"tasks"_s, u"t_other"_s, seededTask(me));
    QTRY_COMPARE_WITH_TIMEOUT(received.events.size(), 1, ioTimeout);
    // The reference points into the list, and a later append may move the elements. It is
    // therefore read only before the next write; later events are fetched with at().
    const RealtimeEvent &event = received.events.first();
    QVERIFY(event.channels.contains(tasksChannel));
    QVERIFY(event.events.contains(u"databases.todo_db.tables.tasks.rows.t_other.upsert"_s));
    QVERIFY(!event.timestamp.isEmpty());
    QCOMPARE(event.payload.string(u"$id"), std::optional<QString>(u"t_other"_s));
    QCOMPARE(event.payload.string(u"$tableId"), std::optional<QString>(u"tasks"_s));
    QCOMPARE(event.payload.stringList(u"$permissions")->size(), 3);
    QCOMPARE(JsonObject::parse(event.payloadJson)->string(u"ownerId"), std::optional<QString>(me));

    // Another client of the same user writes and deletes through the REST calls.
    InMemorySessionStore otherStore;
    // Its own store keeps this client's session apart from the harness's, so signing it in leaves
    // the connection under test alone.
    AppwriteClient otherClient(h.config(), otherStore, h.clock);
    TablesDB otherTables(otherClient);
    QVERIFY(awaitResult(otherClient.setSession(h.server.createSession(me).value)).ok());
    JsonObject data;
    data.insert(u"ownerId", me).insert(u"listId", u"inbox"_s).insert(u"payload", u"{}"_s);
    const QStringList permissions {Permission::read(Role::user(me)), Permission::update(Role::user(me)),
                                   Permission::remove(Role::user(me))};
    QVERIFY(
        awaitResult(otherTables.upsertRow(u"todo_db"_s, u"tasks"_s, u"t_client"_s, data, permissions)).ok());
    // The counts add up over the test: one for the seeded row, two after this upsert, three after
    // the delete. Each write must give one event, however many names that event lists.
    QTRY_COMPARE_WITH_TIMEOUT(received.events.size(), 2, ioTimeout);
    QCOMPARE(received.events.at(1).payload.string(u"$id"), std::optional<QString>(u"t_client"_s));

    QVERIFY(awaitResult(otherTables.deleteRow(u"todo_db"_s, u"tasks"_s, u"t_client"_s)).ok());
    QTRY_COMPARE_WITH_TIMEOUT(received.events.size(), 3, ioTimeout);
    const QStringList names = received.events.at(2).events;
    QVERIFY(
        std::any_of(names.cbegin(), names.cend(), [](const QString &n) { return n.endsWith(u".delete"_s); }));
    QCOMPARE(received.events.at(2).payload.string(u"$id"), std::optional<QString>(u"t_client"_s));
}

void TstAppwriteRealtime::subscriptionsGetOnlyTheirChannels()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    const QString me = h.server.testUserId();
    QVERIFY(h.signIn(me).isValid());
    Received tasks;
    Received lists;
    RealtimeSubscription tasksSubscription = h.realtime->subscribe({tasksChannel}, tasks.callback());
    const RealtimeSubscription listsSubscription = h.realtime->subscribe({listsChannel}, lists.callback());
    QTRY_COMPARE_WITH_TIMEOUT(h.realtime->state(), Realtime::State::Connected, ioTimeout);
    // One connection carries both channels.
    QVERIFY(h.server.waitForRealtimeConnections(1, me, listsChannel));
    // The wait above named the channel subscribed last. A single connection that also has the
    // tasks channel shows that the second subscription did not open a socket of its own.
    QCOMPARE(h.server.realtimeConnections().size(), 1);
    QVERIFY(connectionHasChannel(h.server.realtimeConnections(), tasksChannel));

    h.server.seedRow(u"lists"_s, u"l_1"_s, QJsonObject {{u"ownerId"_s, me}, {u"payload"_s, u"{}"_s}});
    QTRY_COMPARE_WITH_TIMEOUT(lists.events.size(), 1, ioTimeout);
    QCOMPARE(tasks.events.size(), 0);

    // Closing one subscription reopens the connection with the remaining channels.
    QVERIFY(awaitResult(tasksSubscription.close()).ok());
    QVERIFY(!tasksSubscription.isActive());
    // The three conditions must hold at the same moment. Connected could still describe the old
    // socket, and while the connection is being reopened the server may list none, which alone
    // would satisfy the missing channel.
    QTRY_VERIFY_WITH_TIMEOUT(h.realtime->state() == Realtime::State::Connected
                                 && !connectionHasChannel(h.server.realtimeConnections(), tasksChannel)
                                 && h.server.realtimeConnections().size() == 1,
                             ioTimeout);
    // The tasks row is written first, so the arrival of the lists event after it serves as the
    // marker for checking that the tasks callback stayed silent.
    h.server.seedRow(u"tasks"_s, u"t_1"_s, seededTask(me));
    h.server.seedRow(u"lists"_s, u"l_2"_s, QJsonObject {{u"ownerId"_s, me}, {u"payload"_s, u"{}"_s}});
    QTRY_COMPARE_WITH_TIMEOUT(lists.events.size(), 2, ioTimeout);
    QCOMPARE(tasks.events.size(), 0);
    QVERIFY(listsSubscription.isActive());
}

void TstAppwriteRealtime::signInReopensTheConnectionAsTheUser()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    const QString me = h.server.testUserId();
    Received received;
    // The returned handle is dropped, yet the callback still gets events further down: only an
    // explicit close ends a subscription, not the end of its handle.
    h.realtime->subscribe({tasksChannel}, received.callback());
    QTRY_COMPARE_WITH_TIMEOUT(h.realtime->state(), Realtime::State::Connected, ioTimeout);
    QVERIFY(h.server.waitForRealtimeConnections(1));

    // A guest connection does not receive the user's private rows.
    h.server.seedRow(u"tasks"_s, u"private_1"_s, seededTask(me));

    // The state is already Connected through the guest socket, so polling it would pass at once.
    // The signal tells the new connection from the old.
    QSignalSpy reconnected(h.realtime.get(), &Realtime::connected);
    QVERIFY(h.signIn(me).isValid());
    QVERIFY(reconnected.wait(ioTimeout));
    QVERIFY(h.server.waitForRealtimeConnections(1, me, tasksChannel));
    QTRY_COMPARE_WITH_TIMEOUT(h.server.realtimeConnections().size(), 1, ioTimeout);

    h.server.seedRow(u"tasks"_s, u"private_2"_s, seededTask(me));
    // One event, and it is private_2: the row written during the guest connection was neither
    // delivered then nor sent later, once the user was known.
    QTRY_COMPARE_WITH_TIMEOUT(received.events.size(), 1, ioTimeout);
    QCOMPARE(received.events.first().payload.string(u"$id"), std::optional<QString>(u"private_2"_s));
}

void TstAppwriteRealtime::deadSessionConnectsAsGuestWithoutRetrying()
{
    // The upgrade's cookie is refused, so the client tries the authentication message; the server
    // refuses that too and keeps the connection open as a guest.
    AppwriteHarness h;
    QVERIFY(h.start());
    const DevSession session = h.signIn(h.server.testUserId());
    // The session ends on the server only. The client makes no call in between that could tell it
    // so, and opens its first connection with the dead session.
    QCOMPARE(h.server.expireSession(session.id), 1);
    QSignalSpy errors(h.realtime.get(), &Realtime::errorReceived);
    QSignalSpy closed(h.realtime.get(), &Realtime::disconnected);
    h.realtime->subscribe({tasksChannel}, {});

    QTRY_COMPARE_WITH_TIMEOUT(h.realtime->state(), Realtime::State::Connected, ioTimeout);
    // Compared without waiting, so the refusal must have been reported by the time the state
    // becomes Connected.
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().at(0).toInt(), 1003);
    QCOMPARE(errors.first().at(1).toString(), u"Session is not valid."_s);
    QVERIFY(h.server.waitForRealtimeConnections(1));
    // An empty user id marks the connection as a guest's.
    QCOMPARE(h.server.realtimeConnections().first()[u"userId"_s].toString(), QString());
    QCOMPARE(closed.size(), 0);
    QVERIFY(!h.realtime->isReconnectScheduled());
}

void TstAppwriteRealtime::heartbeatIsAnswered()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    h.realtime->subscribe({tasksChannel}, {});
    QTRY_COMPARE_WITH_TIMEOUT(h.realtime->state(), Realtime::State::Connected, ioTimeout);
    QSignalSpy pongs(h.realtime.get(), &Realtime::pongReceived);

    // One millisecond short of the interval nothing may be sent; the next millisecond completes
    // it. The events are processed in between so that a ping sent too early would have a chance to
    // show.
    h.clock.advance(Realtime::defaultHeartbeatInterval - 1ms);
    QCoreApplication::processEvents();
    QCOMPARE(pongs.size(), 0);
    h.clock.advance(1ms);
    QVERIFY(pongs.wait(ioTimeout));
    // And it keeps beating.
    h.clock.advance(Realtime::defaultHeartbeatInterval);
    QTRY_COMPARE_WITH_TIMEOUT(pongs.size(), 2, ioTimeout);
}

void TstAppwriteRealtime::reconnectsAfterDroppedSocket()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    const QString me = h.server.testUserId();
    QVERIFY(h.signIn(me).isValid());
    Received received;
    h.realtime->subscribe({tasksChannel}, received.callback());
    QTRY_COMPARE_WITH_TIMEOUT(h.realtime->state(), Realtime::State::Connected, ioTimeout);

    QCOMPARE(h.server.closeRealtime(), 1);
    // The close reaches the client through its event loop, so this is polled. Once the retry is
    // scheduled, the state must already be Disconnected.
    QTRY_VERIFY_WITH_TIMEOUT(h.realtime->isReconnectScheduled(), ioTimeout);
    QCOMPARE(h.realtime->state(), Realtime::State::Disconnected);

    // The first retry waits a second on the injected clock.
    h.clock.advance(999ms);
    QCoreApplication::processEvents();
    QVERIFY(h.realtime->isReconnectScheduled());
    QCOMPARE(h.server.realtimeConnections().size(), 0);
    h.clock.advance(1ms);
    QTRY_COMPARE_WITH_TIMEOUT(h.realtime->state(), Realtime::State::Connected, ioTimeout);
    // A successful open sets the count back to zero, which is why one second is enough again after
    // the second drop below.
    QCOMPARE(h.realtime->reconnectAttempts(), 0);
    QVERIFY(h.server.waitForRealtimeConnections(1, me, tasksChannel));

    h.server.seedRow(u"tasks"_s, u"after_drop"_s, seededTask(me));
    // The callback registered before the drop gets this event without a new subscribe call, so
    // subscriptions outlive the socket.
    QTRY_COMPARE_WITH_TIMEOUT(received.events.size(), 1, ioTimeout);

    // Dropped again: the schedule started over after the successful open.
    QCOMPARE(h.server.closeRealtime(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(h.realtime->isReconnectScheduled(), ioTimeout);
    h.clock.advance(1s);
    QTRY_COMPARE_WITH_TIMEOUT(h.realtime->state(), Realtime::State::Connected, ioTimeout);
}

void TstAppwriteRealtime::policyErrorEndsRetrying()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    InMemorySessionStore store;
    // A client of its own with a project id other than the harness's, so the refusal concerns the
    // project and not a session.
    AppwriteClient wrongProject({QUrl(h.server.endpoint()), u"ffffffffffffffffffff"_s}, store, h.clock);
    Realtime realtime(wrongProject);
    QSignalSpy errors(&realtime, &Realtime::errorReceived);
    QSignalSpy closed(&realtime, &Realtime::disconnected);
    realtime.subscribe({tasksChannel}, {});

    QVERIFY(errors.wait(ioTimeout));
    QCOMPARE(errors.first().at(0).toInt(), Realtime::policyViolationCode);
    // Polls the spy's count instead of calling wait(), which would miss a disconnect that was
    // emitted together with the error.
    QTRY_VERIFY_WITH_TIMEOUT(!closed.isEmpty(), ioTimeout);
    QCOMPARE(realtime.state(), Realtime::State::Disconnected);
    // Unlike after a dropped socket, no retry may be planned here.
    QVERIFY(!realtime.isReconnectScheduled());
}

void TstAppwriteRealtime::disconnectAllClosesEverything()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    const QString me = h.server.testUserId();
    QVERIFY(h.signIn(me).isValid());
    Received received;
    const RealtimeSubscription subscription = h.realtime->subscribe({tasksChannel}, received.callback());
    QTRY_COMPARE_WITH_TIMEOUT(h.realtime->state(), Realtime::State::Connected, ioTimeout);

    QVERIFY(awaitResult(h.realtime->disconnectAll()).ok());
    QCOMPARE(h.realtime->state(), Realtime::State::Disconnected);
    // The handle turns inactive although close() was never called on it.
    QVERIFY(!subscription.isActive());
    // The client's state changes at once, but the server notices the closed socket in its own
    // time.
    QTRY_COMPARE_WITH_TIMEOUT(h.server.realtimeConnections().size(), 0, ioTimeout);
    // Nothing comes back by itself.
    h.clock.advance(60s);
    // The sixty seconds pass on the manual clock only and go far beyond the one-second first
    // retry, so a leftover timer would fire and reconnect here.
    QCoreApplication::processEvents();
    QCOMPARE(h.server.realtimeConnections().size(), 0);
    QCOMPARE(received.events.size(), 0);
}

// Runs with a QCoreApplication, which provides the event loop the sockets and waits need without
// requiring a display.
QTEST_GUILESS_MAIN(TstAppwriteRealtime)
#include "tst_appwrite_realtime.moc"
