// The repository against the dev server: which rows a fetch keeps, unreadable payloads, the size
// limits, preference row ids, writes and deletes, paging through large tables, the session check,
// the purge, and realtime events written by another device.
#include "appwrite/appwrite_harness.h"
#include "models/payload_codec.h"
#include "services/appwrite/permission.h"
#include "services/todo_repository.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

using namespace Qt::StringLiterals;
using namespace appwrite;
using namespace velkin::test;

namespace {

// Upper bound in milliseconds for the polling checks below. They go on as soon as their condition
// holds, so a large value costs time only when a test fails.
constexpr int ioTimeout = 20000;

// The permission list an owner-only row must carry. Tests compare it with the stored
// "$permissions" as a list, so the order read, update, delete counts too.
QStringList ownerPermissions(const QString &userId)
{
    const QString role = Role::user(userId);
    return {Permission::read(role), Permission::update(role), Permission::remove(role)};
}

// Column values of a task, list or folder row. Without listId the key is left out altogether,
// which is not the same as an empty text in the column.
QJsonObject recordRow(const QString &ownerId, const QString &payload,
                      const std::optional<QString> &listId = {})
{
    QJsonObject row {{u"ownerId"_s, ownerId}, {u"payload"_s, payload}};
    if (listId)
        row.insert(u"listId"_s, *listId);
    return row;
}

QJsonObject prefRow(const QString &ownerId, const QString &key, const QString &value)
{
    return {{u"ownerId"_s, ownerId}, {u"key"_s, key}, {u"value"_s, value}};
}

// Takes any list whose elements have an id() and keeps its order, so a comparison with the result
// also checks the sorting of a fetch.
QStringList ids(const auto &records)
{
    QStringList out;
    for (const auto &record : records)
        out.append(record.id());
    return out;
}

// For comparisons where only membership counts. Duplicates collapse here, so this cannot show that
// a row came twice.
QSet<QString> asSet(const QStringList &list)
{
    return QSet<QString>(list.begin(), list.end());
}

QStringList rowIds(const QJsonArray &rows)
{
    QStringList out;
    for (const QJsonValue &row : rows)
        out.append(row[u"$id"_s].toString());
    return out;
}

// The REST requests in the log as "METHOD path", realtime upgrades left out.
QStringList restRequests(DevServerProcess &server)
{
    QStringList out;
    for (const QJsonValue &request : server.requests()) {
        if (!request[u"websocket"_s].toBool())
            out.append(request[u"method"_s].toString() + u' ' + request[u"path"_s].toString());
    }
    return out;
}

// Consecutive equal entries folded into "entry xN" (N > 1).
QStringList runs(const QStringList &entries)
{
    QStringList out;
    for (qsizetype i = 0; i < entries.size();) {
        // Starting at i itself makes the inner loop advance at least once, so i = j always moves
        // forward and the outer loop ends.
        qsizetype j = i;
        while (j < entries.size() && entries.at(j) == entries.at(i))
            ++j;
        out.append(j - i > 1 ? u"%1 x%2"_s.arg(entries.at(i)).arg(j - i) : entries.at(i));
        i = j;
    }
    return out;
}

QString rowsPath(const QString &table)
{
    return u"/v1/tablesdb/todo_db/tables/%1/rows"_s.arg(table);
}

// A signed-in user with a repository on the harness. The repository is declared after h and
// therefore destroyed before it, while the tables, realtime, account and clock it was built from
// still exist.
struct Fixture
{
    AppwriteHarness h;
    std::unique_ptr<TodoRepository> repository;
    QString me;

    // Must succeed before anything else is used: until then repository is null and me is empty.
    // The repository is built last, when the session already exists.
    bool start()
    {
        if (!h.start())
            return false;
        me = h.server.testUserId();
        if (!h.signIn(me).isValid())
            return false;
        repository = std::make_unique<TodoRepository>(*h.tables, *h.realtime, *h.account, h.clock);
        return true;
    }
};

// Records the realtime events a subscription delivers, in order of arrival. The handler captures
// this, so a Sink must neither move nor go away while the repository can still call it.
struct Sink
{
    QList<RealtimeRowEvent> events;
    TodoRepository::EventHandler handler()
    {
        return [this](const RealtimeRowEvent &event) { events.append(event); };
    }
    // One "table action rowId" text per event. The table names are those of realtimeTableName, so
    // the server's "groups" and "user_prefs" show up as "folders" and "userPrefs".
    QStringList summary() const
    {
        QStringList out;
        for (const RealtimeRowEvent &e : events)
            out.append(u"%1 %2 %3"_s.arg(realtimeTableName(e.table),
                                         e.action == RealtimeRowAction::upsert ? u"upsert"_s : u"delete"_s,
                                         e.rowId));
        return out;
    }
};

} // namespace

// Each test builds its own Fixture, so rows, sessions, logged requests and prepared failures of
// one test do not reach the next.
class TstTodoRepository : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fetchKeepsOnlyRowsPrivateToTheUser();
    void fetchFailsOnUnreadablePayload_data();
    void fetchFailsOnUnreadablePayload();
    void sizeLimits_data();
    void sizeLimits();
    void writesCarryOwnerOnlyPermissions();
    void deleteOfMissingRowSucceeds();
    void preferenceRowIdsAreReused();
    void fetchReadsEveryPage();
    void fetchFailsWhenSessionIsGone();
    void fetchFailsWhenAListingFails();
    void purgeReadsPagesOfAHundred();
    void purgeLeavesOtherRowsAlone();
    void purgeFailsWhenSessionIsGone();
    void realtimeEventsFromAnotherDevice();
};

// Seeds rows that differ in owner and permissions and checks which survive a fetch. One permission
// too many is enough to lose a row: whatever someone else could also read or change is not taken
// into the workspace.
void TstTodoRepository::fetchKeepsOnlyRowsPrivateToTheUser()
{
    Fixture f;
    QVERIFY(f.start());
    const QString me = f.me;
    const QString plain = Role::user(me);
    f.h.server.seedRow(u"tasks"_s, u"t_own"_s, recordRow(me, u"{\"title\":\"Mine\"}"_s), {}, false);
    // No "listId" in the payload: the column gives the list.
    f.h.server.seedRow(u"tasks"_s, u"t_column"_s, recordRow(me, u"{}"_s, u"l1"_s), {}, false);
    // Has all three owner permissions plus read for anyone. The extra one must exclude it, so
    // checking that the owner's permissions are present would not be enough.
    f.h.server.seedRow(u"tasks"_s, u"t_public"_s, recordRow(me, u"{}"_s),
                       ownerPermissions(me) << Permission::read(Role::any()), false);
    // Read is granted to the verified form of the user role. That still names this user alone, so
    // the row counts as private and is expected in the result.
    f.h.server.seedRow(
        u"tasks"_s, u"t_verified"_s, recordRow(me, u"{}"_s),
        {Permission::read(Role::verifiedUser(me)), Permission::update(plain), Permission::remove(plain)},
        false);
    // Here the extra permission is an update for a team, not a read: shared write access excludes
    // a row as well.
    f.h.server.seedRow(u"groups"_s, u"f_team"_s, recordRow(me, u"{}"_s),
                       ownerPermissions(me) << Permission::update(Role::team(u"t1"_s)), false);
    f.h.server.seedRow(u"groups"_s, u"f_own"_s, recordRow(me, u"{\"title\":\"Work\"}"_s), {}, false);
    f.h.server.seedRow(u"lists"_s, u"l_other"_s, recordRow(u"someone_else"_s, u"{}"_s), ownerPermissions(me),
                       false);
    f.h.server.seedRow(u"user_prefs"_s, u"p_public"_s, prefRow(me, u"dark_mode"_s, u"true"_s),
                       ownerPermissions(me) << Permission::read(Role::users()), false);

    auto fetched = awaitResult(f.repository->fetchWorkspace(me));
    QVERIFY(fetched.ok());
    // The three private tasks in any order; sorting is the subject of fetchReadsEveryPage. As
    // t_column is known to be present here, the check inside the loop below is certain to run.
    QCOMPARE(asSet(ids(fetched.value->tasks)), (QSet<QString> {u"t_own"_s, u"t_column"_s, u"t_verified"_s}));
    QCOMPARE(ids(fetched.value->folders), QStringList {u"f_own"_s});
    QCOMPARE(fetched.value->folders.first().title(), u"Work"_s);
    QVERIFY(fetched.value->lists.isEmpty());
    QVERIFY(fetched.value->prefs.isEmpty());
    for (const TodoTask &task : std::as_const(fetched.value->tasks)) {
        if (task.id() == u"t_column"_s)
            QCOMPARE(task.listId(), u"l1"_s);
    }

    // A row naming another owner is skipped even with the user's own permissions (the listing
    // is answered by hand, as the backend filters it out by itself).
    const QByteArray listing =
        QJsonDocument(
            QJsonObject {
                {u"total"_s, 2},
                {u"rows"_s,
                 QJsonArray {
                     QJsonObject {{u"$id"_s, u"l_foreign"_s},
                                  {u"$tableId"_s, u"lists"_s},
                                  {u"$permissions"_s, QJsonArray::fromStringList(ownerPermissions(me))},
                                  {u"ownerId"_s, u"someone_else"_s},
                                  {u"payload"_s, u"{}"_s}},
                     QJsonObject {{u"$id"_s, u"l_mine"_s},
                                  {u"$tableId"_s, u"lists"_s},
                                  {u"$permissions"_s, QJsonArray::fromStringList(ownerPermissions(me))},
                                  {u"ownerId"_s, me},
                                  {u"payload"_s, u"{\"title\":\"Ok\"}"_s}}}}})
            .toJson();
    // Only the answer for the lists table is replaced. Both rows in it carry the user's own
    // permissions and differ in ownerId, so the owner check alone can tell them apart.
    f.h.server.rawAnswer(u"GET"_s, rowsPath(u"lists"_s), 200, "application/json", listing);
    fetched = awaitResult(f.repository->fetchWorkspace(me));
    QVERIFY(fetched.ok());
    QCOMPARE(ids(fetched.value->lists), QStringList {u"l_mine"_s});
}

// The first case is cut-off JSON; the others are valid JSON with a value of the wrong type in a
// known field. Together they cover all three record tables.
void TstTodoRepository::fetchFailsOnUnreadablePayload_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("payload");
    QTest::newRow("task payload not JSON") << u"tasks"_s << u"{\"title\":"_s;
    QTest::newRow("task title a number") << u"tasks"_s << u"{\"title\":5}"_s;
    QTest::newRow("list folderId a number") << u"lists"_s << u"{\"folderId\":7}"_s;
    QTest::newRow("folder isExpanded text") << u"groups"_s << u"{\"isExpanded\":\"yes\"}"_s;
}

// One unreadable row makes the whole fetch fail, even with a readable one beside it; dropping it
// quietly would look as if the record had been deleted. Realtime events are treated differently:
// there an unreadable row is just left out.
void TstTodoRepository::fetchFailsOnUnreadablePayload()
{
    QFETCH(QString, table);
    QFETCH(QString, payload);
    Fixture f;
    QVERIFY(f.start());
    f.h.server.seedRow(table, u"good"_s, recordRow(f.me, u"{}"_s), {}, false);
    f.h.server.seedRow(table, u"bad"_s, recordRow(f.me, payload), {}, false);

    const auto fetched = awaitResult(f.repository->fetchWorkspace(f.me));
    QVERIFY(!fetched.ok());
    // Not a backend error: the sync engine counts it among the "offline-like" failures.
    QVERIFY(!fetched.errorAs<AppwriteException>());
    const auto error = fetched.errorAs<RowPayloadError>();
    QVERIFY(error);
    // The error names the row and its table, so the broken record can be found among the readable
    // ones.
    QCOMPARE(error->rowId(), u"bad"_s);
    QCOMPARE(error->tableId(), table);
}

// Both sides of the limit, which is inclusive: 65536 bytes must pass and one more must fail, for
// record payloads and for preference values.
void TstTodoRepository::sizeLimits_data()
{
    QTest::addColumn<bool>("preference");
    QTest::addColumn<int>("bytes");
    QTest::newRow("payload of 65536 bytes") << false << 65536;
    QTest::newRow("payload of 65537 bytes") << false << 65537;
    QTest::newRow("preference of 65536 bytes") << true << 65536;
    QTest::newRow("preference of 65537 bytes") << true << 65537;
}

// Builds a text whose stored form has exactly the wanted number of UTF-8 bytes, writes it and
// checks either the stored column or the refusal.
void TstTodoRepository::sizeLimits()
{
    QFETCH(bool, preference);
    QFETCH(int, bytes);
    Fixture f;
    QVERIFY(f.start());

    // Multi-byte characters (2, 3 and 4 bytes in UTF-8), then ASCII up to the wanted length.
    const QString wide = u"é€😀"_s;
    // The bytes the JSON takes around an empty title, which count towards a payload's limit. A
    // preference value is stored as it is and has no such share.
    const qsizetype overhead = preference ? 0 : toPayloadText(TodoFolder(u"f1"_s, QString())).size();
    QString text;
    // Each round adds 9 bytes (2 + 3 + 4) but only 4 UTF-16 units. For a preference of 65537 bytes
    // that is 7281 rounds, 65529 bytes, and then 8 letters: 29132 units in all. A limit counted in
    // QString::size() would let it through.
    while (overhead + text.toUtf8().size() + wide.toUtf8().size() <= bytes)
        text += wide;
    text += QString(bytes - overhead - text.toUtf8().size(), u'a');
    const TodoFolder folder(u"f1"_s, text);
    // Guards the test itself: if the codec wrote the wide characters as escapes, the payload would
    // be longer than planned and the case would no longer sit at the limit.
    QCOMPARE(preference ? text.toUtf8().size() : toPayloadText(folder).size(), bytes);

    // Empties the log after the setup, so that a request found in it below can only come from this
    // write.
    f.h.server.clearRequests();
    const auto written = awaitResult(preference ? f.repository->setPreference(f.me, u"smart_themes"_s, text)
                                                : f.repository->upsertFolder(f.me, folder));
    const QJsonArray stored = f.h.server.rows(preference ? u"user_prefs"_s : u"groups"_s);
    if (bytes <= TodoRepository::maxValueBytes) {
        QVERIFY(written.ok());
        QCOMPARE(stored.size(), 1);
        const QString column = stored.first()[preference ? u"value"_s : u"payload"_s].toString();
        QCOMPARE(column.toUtf8().size(), bytes);
    } else {
        const auto error = written.errorAs<RepositoryArgumentError>();
        QVERIFY(error);
        QCOMPARE(error->message(),
                 preference ? u"Preference value exceeds 65536 byte limit."_s
                            : u"Payload exceeds 65536 byte limit."_s);
        QVERIFY(stored.isEmpty());
        // The size is checked before anything is sent: a value over the limit causes no request at
        // all, and the error is the repository's own, not the backend's.
        QVERIFY(restRequests(f.h.server).isEmpty());
    }
}

// Writes a task and a list, then reads the rows back from the server to check id, owner, columns
// and permissions as stored, not as the repository reports them.
void TstTodoRepository::writesCarryOwnerOnlyPermissions()
{
    Fixture f;
    QVERIFY(f.start());
    const TodoTask task(TodoTask::Fields {.id = u"t1"_s,
                                          .title = u"Call Ana"_s,
                                          .listId = u"l1"_s,
                                          .createdAt = f.h.clock.now(),
                                          .isImportant = true});
    QVERIFY(awaitResult(f.repository->upsertTask(f.me, task)).ok());
    QVERIFY(awaitResult(f.repository->upsertList(f.me, TodoList({.id = u"l1"_s, .title = u"Home"_s}))).ok());

    const QJsonArray tasks = f.h.server.rows(u"tasks"_s);
    QCOMPARE(tasks.size(), 1);
    const QJsonObject row = tasks.first().toObject();
    QCOMPARE(row[u"$id"_s].toString(), u"t1"_s);
    QCOMPARE(row[u"ownerId"_s].toString(), f.me);
    // The list id is written to its own column in addition to the payload; a fetch falls back on
    // that column when the payload has none.
    QCOMPARE(row[u"listId"_s].toString(), u"l1"_s);
    QCOMPARE(row[u"payload"_s].toString().toUtf8(), toPayloadText(task));
    QCOMPARE(row[u"$permissions"_s].toVariant().toStringList(), ownerPermissions(f.me));
    QCOMPARE(f.h.server.rows(u"lists"_s).first()[u"$permissions"_s].toVariant().toStringList(),
             ownerPermissions(f.me));

    // Failures reach the caller: a server error with its status, a lost connection without one.
    f.h.server.failNext(u"PUT"_s, rowsPath(u"tasks"_s) + u"/*"_s, 500);
    QCOMPARE(appwriteError(awaitResult(f.repository->upsertTask(f.me, task)))->code(),
             std::optional<int>(500));
    f.h.server.dropNext(u"PUT"_s, rowsPath(u"tasks"_s) + u"/*"_s, 2);
    QCOMPARE(appwriteError(awaitResult(f.repository->upsertTask(f.me, task)))->code(), std::nullopt);
}

// A delete has to be repeatable: a row that is already gone, or never existed, counts as deleted.
// Only that case is forgiven, as the 500 at the end shows, which still reaches the caller.
void TstTodoRepository::deleteOfMissingRowSucceeds()
{
    Fixture f;
    QVERIFY(f.start());
    f.h.server.seedRow(u"tasks"_s, u"t1"_s, recordRow(f.me, u"{}"_s), {}, false);
    QVERIFY(awaitResult(f.repository->deleteTask(u"t1"_s)).ok());
    QVERIFY(f.h.server.rows(u"tasks"_s).isEmpty());
    QVERIFY(awaitResult(f.repository->deleteTask(u"t1"_s)).ok());
    QVERIFY(awaitResult(f.repository->deleteFolder(u"never_there"_s)).ok());

    f.h.server.failNext(u"DELETE"_s, rowsPath(u"lists"_s) + u"/*"_s, 500);
    QCOMPARE(appwriteError(awaitResult(f.repository->deleteList(u"l1"_s)))->code(), std::optional<int>(500));
}

// A preference is found by key but stored under a row id. The repository remembers which id
// belongs to which key, from a fetch or from its own writes, so that a second write changes the
// row and does not add another.
void TstTodoRepository::preferenceRowIdsAreReused()
{
    Fixture f;
    QVERIFY(f.start());
    f.h.server.seedRow(u"user_prefs"_s, u"pref_dark"_s, prefRow(f.me, u"dark_mode"_s, u"false"_s), {}, false);
    const auto fetched = awaitResult(f.repository->fetchWorkspace(f.me));
    QVERIFY(fetched.ok());
    QCOMPARE(fetched.value->prefs.value(u"dark_mode"_s), u"false"_s);

    QVERIFY(awaitResult(f.repository->setPreference(f.me, u"dark_mode"_s, u"true"_s)).ok());
    QVERIFY(awaitResult(f.repository->setPreference(f.me, u"dark_mode"_s, u"false"_s)).ok());
    QJsonArray rows = f.h.server.rows(u"user_prefs"_s);
    // Still one row after two writes, and under the seeded id. That id does not begin with "p_",
    // so it cannot be mistaken for a generated one.
    QCOMPARE(rowIds(rows), QStringList {u"pref_dark"_s});
    QCOMPARE(rows.first()[u"value"_s].toString(), u"false"_s);
    QCOMPARE(rows.first()[u"$permissions"_s].toVariant().toStringList(), ownerPermissions(f.me));

    // Forgotten ids (sign-out, restart): a new row with a generated id, then that one is reused.
    f.repository->resetPreferenceRowIds();
    QVERIFY(awaitResult(f.repository->setPreference(f.me, u"dark_mode"_s, u"true"_s)).ok());
    const QString newId = f.repository->preferenceRowIds().value(u"dark_mode"_s);
    QVERIFY(newId.startsWith(u"p_"_s));
    QVERIFY(awaitResult(f.repository->setPreference(f.me, u"dark_mode"_s, u"false"_s)).ok());
    rows = f.h.server.rows(u"user_prefs"_s);
    // Exactly two rows: the seeded one, which the repository no longer knew, and the new one. A
    // third id would mean that the last write had not reused newId.
    QCOMPARE(asSet(rowIds(rows)), (QSet<QString> {u"pref_dark"_s, newId}));
}

// Seeds more rows than one page holds and checks that the fetch returns all of them in the right
// order, tasks by creation time with the newest first and lists in the order they were seeded.
void TstTodoRepository::fetchReadsEveryPage()
{
    Fixture f;
    QVERIFY(f.start());
    constexpr int taskCount = 1200;
    constexpr int listCount = 510;
    // Creation times in a scrambled order, all distinct.
    const DateTime base = DateTime::fromLocal(2025, 1, 1, 8, 0);
    QList<std::pair<DateTime, QString>> expected;
    for (int i = 0; i < taskCount; ++i) {
        const QString id = u"t%1"_s.arg(i, 4, 10, QLatin1Char('0'));
        // 7919 and 1200 have no common factor, so the remainders run through 0 to 1199 once each:
        // i = 0 gives 0 minutes, 1 gives 719, 2 gives 238. With no equal times the expected order
        // is unambiguous.
        const TodoTask task(
            TodoTask::Fields {.id = id,
                              .title = id,
                              .listId = u"l1"_s,
                              .createdAt = base.addSecs(qint64((i * 7919) % taskCount) * 60)});
        f.h.server.seedRow(u"tasks"_s, id, recordRow(f.me, QString::fromUtf8(toPayloadText(task)), u"l1"_s),
                           {}, false);
        expected.append({task.createdAt(), id});
    }
    QStringList listIds;
    for (int i = 0; i < listCount; ++i) {
        // Ids that do not sort in seeding order, so the backend's order is what is checked.
        const QString id = u"l%1"_s.arg((i * 37) % listCount);
        // 37 and 510 have no common factor either, so every id occurs once: l0, l37, l74 and so
        // on, with l8 at i = 14.
        f.h.server.seedRow(u"lists"_s, id, recordRow(f.me, u"{}"_s), {}, false);
        listIds.append(id);
    }
    std::sort(expected.begin(), expected.end(),
              [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList expectedTasks;
    for (const auto &entry : std::as_const(expected))
        expectedTasks.append(entry.second);

    f.h.server.clearRequests();
    const auto fetched = awaitResult(f.repository->fetchWorkspace(f.me));
    QVERIFY(fetched.ok());
    QCOMPARE(ids(fetched.value->tasks), expectedTasks);
    QCOMPARE(ids(fetched.value->lists), listIds);
    // The counts fit pages of 500: 500 + 500 + 200 tasks take three requests and 500 + 10 lists
    // take two. A short page ends the listing without another request.
    QCOMPARE(restRequests(f.h.server).count(u"GET "_s + rowsPath(u"tasks"_s)), 3);
    QCOMPARE(restRequests(f.h.server).count(u"GET "_s + rowsPath(u"lists"_s)), 2);
}

// An expired session must not pass for an empty workspace. The first fetch proves that there is a
// task to be lost, and the second has to fail with 401 instead of returning none.
void TstTodoRepository::fetchFailsWhenSessionIsGone()
{
    Fixture f;
    QVERIFY(f.start());
    f.h.server.seedRow(u"tasks"_s, u"t1"_s, recordRow(f.me, u"{}"_s), {}, false);
    QCOMPARE(awaitResult(f.repository->fetchWorkspace(f.me)).value->tasks.size(), 1);

    // As a guest the listings answer with no rows; the account call tells why.
    QVERIFY(f.h.server.expireSessionsOf(f.me) > 0);
    const auto fetched = awaitResult(f.repository->fetchWorkspace(f.me));
    QVERIFY(!fetched.ok());
    QCOMPARE(appwriteError(fetched)->code(), std::optional<int>(401));
    QVERIFY(restRequests(f.h.server).contains(u"GET "_s + rowsPath(u"tasks"_s)));
}

// A single failing table fails the whole fetch, so the caller does not get a workspace with a part
// missing. A server error keeps its status, while a lost connection gives a backend error without
// a code.
void TstTodoRepository::fetchFailsWhenAListingFails()
{
    Fixture f;
    QVERIFY(f.start());
    f.h.server.failNext(u"GET"_s, rowsPath(u"user_prefs"_s), 503);
    QCOMPARE(appwriteError(awaitResult(f.repository->fetchWorkspace(f.me)))->code(), std::optional<int>(503));
    f.h.server.dropNext(u"GET"_s, rowsPath(u"groups"_s), 2);
    const auto dropped = awaitResult(f.repository->fetchWorkspace(f.me));
    QVERIFY(!dropped.ok());
    QCOMPARE(appwriteError(dropped)->code(), std::nullopt);
}

// Checks the exact course of a purge through the request log, including when it stops asking for
// more.
void TstTodoRepository::purgeReadsPagesOfAHundred()
{
    Fixture f;
    QVERIFY(f.start());
    for (int i = 0; i < 250; ++i)
        f.h.server.seedRow(u"tasks"_s, u"t%1"_s.arg(i), recordRow(f.me, u"{}"_s), {}, false);
    for (int i = 0; i < 3; ++i)
        f.h.server.seedRow(u"lists"_s, u"l%1"_s.arg(i), recordRow(f.me, u"{}"_s), {}, false);

    f.h.server.clearRequests();
    QVERIFY(awaitResult(f.repository->purgeAllUserData(f.me)).ok());
    const QString tasks = rowsPath(u"tasks"_s);
    const QString lists = rowsPath(u"lists"_s);
    QStringList requests = restRequests(f.h.server);
    for (QString &request : requests) {
        // Cuts the row id off, so that ".../rows/t7" becomes ".../rows" and all deletes of a table
        // look alike. Otherwise runs could not fold them.
        if (request.startsWith(u"DELETE "_s))
            request = request.left(request.lastIndexOf(u'/'));
    }
    // The session is checked first, then the tables follow one after another, each page deleted
    // before the next is read. 250 tasks make pages of 100, 100 and 50; the short page ends the
    // table without a further GET. An empty table costs one GET.
    QCOMPARE(runs(requests),
             (QStringList {u"GET /v1/account"_s, u"GET "_s + tasks, u"DELETE %1 x100"_s.arg(tasks),
                           u"GET "_s + tasks, u"DELETE %1 x100"_s.arg(tasks), u"GET "_s + tasks,
                           u"DELETE %1 x50"_s.arg(tasks), u"GET "_s + lists, u"DELETE %1 x3"_s.arg(lists),
                           u"GET "_s + rowsPath(u"groups"_s), u"GET "_s + rowsPath(u"user_prefs"_s)}));
    QVERIFY(f.h.server.rows(u"tasks"_s).isEmpty());
    QVERIFY(f.h.server.rows(u"lists"_s).isEmpty());
}

// Rows the purge must skip are mixed in with those it deletes, which is where paging can go wrong.
// It has to get past the skipped ones and still miss none of the others.
void TstTodoRepository::purgeLeavesOtherRowsAlone()
{
    Fixture f;
    QVERIFY(f.start());
    const QString other = u"someone_else"_s;
    QStringList untouched;
    for (int i = 0; i < 250; ++i) {
        const QString id = u"t%1"_s.arg(i);
        // Picks 21 of the 250 rows: 5, 17, 29 up to 245. In seeding order the first hundred hold
        // eight of them, so 92 are deleted, and going on at offset 100 would then jump over 92
        // rows not yet seen.
        if (i % 12 == 5) {
            // The user's own, but readable by everyone: not strictly private, so left in place.
            f.h.server.seedRow(u"tasks"_s, id, recordRow(f.me, u"{}"_s),
                               ownerPermissions(f.me) << Permission::read(Role::any()), false);
            untouched.append(id);
        } else {
            f.h.server.seedRow(u"tasks"_s, id, recordRow(f.me, u"{}"_s), {}, false);
        }
    }
    for (int i = 0; i < 5; ++i) {
        f.h.server.seedRow(u"tasks"_s, u"o%1"_s.arg(i), recordRow(other, u"{}"_s), {}, false);
        untouched.append(u"o%1"_s.arg(i));
    }
    f.h.server.seedRow(u"user_prefs"_s, u"p1"_s, prefRow(f.me, u"dark_mode"_s, u"true"_s), {}, false);
    f.h.server.seedRow(u"user_prefs"_s, u"p_other"_s, prefRow(other, u"dark_mode"_s, u"true"_s), {}, false);
    // The fetch fills the remembered preference row ids; without it the check after the purge that
    // they are empty would prove nothing.
    QVERIFY(awaitResult(f.repository->fetchWorkspace(f.me)).ok());
    QVERIFY(!f.repository->preferenceRowIds().isEmpty());

    QVERIFY(awaitResult(f.repository->purgeAllUserData(f.me)).ok());
    const QStringList left = rowIds(f.h.server.rows(u"tasks"_s));
    QCOMPARE(asSet(left), asSet(untouched));
    QCOMPARE(rowIds(f.h.server.rows(u"user_prefs"_s)), QStringList {u"p_other"_s});
    // The ids have to be forgotten along with the rows, or the next setPreference would aim at a
    // row that was just deleted.
    QVERIFY(f.repository->preferenceRowIds().isEmpty());
}

// To a guest the listings look empty, so a purge without a session could appear complete while
// everything is still there. The account request at its start turns this into a 401, and the task
// remains.
void TstTodoRepository::purgeFailsWhenSessionIsGone()
{
    Fixture f;
    QVERIFY(f.start());
    f.h.server.seedRow(u"tasks"_s, u"t1"_s, recordRow(f.me, u"{}"_s), {}, false);
    QVERIFY(f.h.server.expireSessionsOf(f.me) > 0);
    QCOMPARE(appwriteError(awaitResult(f.repository->purgeAllUserData(f.me)))->code(),
             std::optional<int>(401));
    QCOMPARE(f.h.server.rows(u"tasks"_s).size(), 1);
}

// Follows one subscription from start to end: which changes are passed on, what an event carries,
// how a second subscription replaces the first, and how the connection is closed.
void TstTodoRepository::realtimeEventsFromAnotherDevice()
{
    Fixture f;
    QVERIFY(f.start());
    const QString me = f.me;
    Sink first;
    f.repository->subscribeToWorkspace(me, first.handler());
    QVERIFY(f.repository->isSubscribed());
    // Waits on both sides, for the server to register the connection and for the client to report
    // Connected. Rows written before that could go by without an event.
    QVERIFY(f.h.server.waitForRealtimeConnections(1, me, u"tablesdb.todo_db.tables.user_prefs.rows"_s));
    QCOMPARE(f.h.server.realtimeConnections().first()[u"channels"_s].toVariant().toStringList(),
             TodoRepository::workspaceChannels());
    QTRY_COMPARE_WITH_TIMEOUT(f.h.realtime->state(), Realtime::State::Connected, ioTimeout);

    DevServerProcess &device = f.h.server;
    device.seedRow(u"tasks"_s, u"t_ok"_s, recordRow(me, u"{\"title\":\"From the phone\"}"_s, u"l1"_s));
    device.seedRow(u"tasks"_s, u"t_public"_s, recordRow(me, u"{}"_s),
                   ownerPermissions(me) << Permission::read(Role::any()));
    // The user may read this row, so its event can arrive, but it names another owner and has to
    // be dropped.
    device.seedRow(u"tasks"_s, u"t_foreign"_s, recordRow(u"someone_else"_s, u"{}"_s),
                   {Permission::read(Role::user(me))});
    device.seedRow(u"tasks"_s, u"t_not_json"_s, recordRow(me, u"{\"title\""_s));
    device.seedRow(u"tasks"_s, u"t_typed"_s, recordRow(me, u"{\"inMyDay\":1}"_s));
    device.seedRow(u"user_prefs"_s, u"p_dark"_s, prefRow(me, u"dark_mode"_s, u"true"_s));
    // A preference without a key cannot be assigned to anything, so no event may come of it.
    device.seedRow(u"user_prefs"_s, u"p_no_key"_s, QJsonObject {{u"ownerId"_s, me}, {u"value"_s, u"true"_s}});
    device.seedRow(u"groups"_s, u"f_ok"_s, recordRow(me, u"{\"title\":\"Home\"}"_s));
    QVERIFY(device.deleteRowAsOtherDevice(u"tasks"_s, u"t_ok"_s));
    // Serves as the end marker. Events arrive in the order of the writes, so once this one is in,
    // the earlier ones have been dealt with and a missing event was dropped, not late.
    device.seedRow(u"lists"_s, u"l_end"_s, recordRow(me, u"{}"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!first.events.isEmpty() && first.events.constLast().rowId == u"l_end"_s,
                             ioTimeout);

    // Five of the ten changes come through. The public, the foreign, the two unreadable rows and
    // the preference without a key leave no trace, and they do not stop the later ones.
    QCOMPARE(first.summary(),
             (QStringList {u"tasks upsert t_ok"_s, u"userPrefs upsert p_dark"_s, u"folders upsert f_ok"_s,
                           u"tasks delete t_ok"_s, u"lists upsert l_end"_s}));
    QCOMPARE(first.events.at(0).task->title(), u"From the phone"_s);
    // The payload held only a title, so the list id must have come from the column, as in a fetch.
    QCOMPARE(first.events.at(0).task->listId(), u"l1"_s);
    QCOMPARE(first.events.at(1).key, std::optional<QString>(u"dark_mode"_s));
    QCOMPARE(first.events.at(1).value, std::optional<QString>(u"true"_s));
    QCOMPARE(first.events.at(2).folder->title(), u"Home"_s);
    // An event teaches the repository the row id as a fetch does, so a later write of dark_mode
    // goes to the row the other device created.
    QCOMPARE(f.repository->preferenceRowIds().value(u"dark_mode"_s), u"p_dark"_s);

    // A new subscription replaces the old one.
    Sink second;
    f.repository->subscribeToWorkspace(me, second.handler());
    QTRY_COMPARE_WITH_TIMEOUT(f.h.realtime->state(), Realtime::State::Connected, ioTimeout);
    QVERIFY(f.h.server.waitForRealtimeConnections(1, me, u"tablesdb.todo_db.tables.tasks.rows"_s));
    device.seedRow(u"tasks"_s, u"t_later"_s, recordRow(me, u"{}"_s));
    QTRY_COMPARE_WITH_TIMEOUT(second.events.size(), 1, ioTimeout);
    // The old handler has received nothing more: its five events are those from before the change.
    QCOMPARE(first.events.size(), 5);

    QVERIFY(awaitResult(f.repository->disconnectRealtime()).ok());
    QVERIFY(!f.repository->isSubscribed());
    QCOMPARE(f.h.realtime->state(), Realtime::State::Disconnected);
    // The client is disconnected at once, but the server notices the closed connection a little
    // later, so this is polled.
    QTRY_VERIFY_WITH_TIMEOUT(f.h.server.realtimeConnections().isEmpty(), ioTimeout);
    // Ending what is already ended is fine.
    QVERIFY(awaitResult(f.repository->unsubscribe()).ok());
    QVERIFY(awaitResult(f.repository->disconnectRealtime()).ok());
}

QTEST_GUILESS_MAIN(TstTodoRepository)
#include "tst_todo_repository.moc"
