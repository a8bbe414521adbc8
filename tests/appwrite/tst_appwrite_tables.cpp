// TablesDB calls against the dev server: upsert and list as the owner, permissions deciding what a
// session sees, paging with limit and cursor, query values with '+', deletes, guest writes and a
// large list answer.
#include "appwrite_harness.h"
#include "services/appwrite/permission.h"
#include "services/appwrite/query.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
using namespace appwrite;
using namespace velkin::test;

namespace {

// The raw answer in largeListIsReadWhole spells this name out in its path and body, so a new value
// has to be changed there too.
const QString db = u"todo_db"_s;

// Order matters here: the first upsert test compares the returned permission list with this one
// element by element, so read, update and remove must keep their places.
QStringList ownerPermissions(const QString &userId)
{
    return {Permission::read(Role::user(userId)), Permission::update(Role::user(userId)),
            Permission::remove(Role::user(userId))};
}

// The payload goes in as plain text even when it holds JSON, which is why the tests compare it as
// a string, quotes and all.
JsonObject taskData(const QString &ownerId, const QString &payload)
{
    JsonObject data;
    data.insert(u"ownerId", ownerId).insert(u"listId", u"inbox"_s).insert(u"payload", payload);
    return data;
}

QJsonObject seededTask(const QString &ownerId)
{
    return QJsonObject {{u"ownerId"_s, ownerId}, {u"listId"_s, u"inbox"_s}, {u"payload"_s, u"{}"_s}};
}

// Keeps the order of the answer, so comparing the result with a list checks sorting as well as
// membership.
QStringList idsOf(const QList<Row> &rows)
{
    QStringList ids;
    for (const Row &row : rows)
        ids << row.id;
    return ids;
}

} // namespace

// Each test starts a harness of its own and signs in, or stays a guest, by itself, so a test does
// not rely on rows or a session left by another one.
class TstAppwriteTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void upsertCreatesThenUpdatesOwnRow();
    void upsertWithoutPermissionsGetsCallersDefaults();
    void listShowsOnlyReadableRows();
    void pagesWithLimitAndCursor();
    void queryValuesKeepTheirPlus();
    void deleteRemovesAndReportsMissingOrForbidden();
    void guestWriteIsRefused();
    void largeListIsReadWhole();
};

void TstAppwriteTables::upsertCreatesThenUpdatesOwnRow()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    const QString me = h.server.testUserId();
    QVERIFY(h.signIn(me).isValid());

    const auto created = awaitResult(h.tables->upsertRow(
        db, u"tasks"_s, u"t_1"_s, taskData(me, u"{\"title\":\"a\"}"_s), ownerPermissions(me)));
    // QVERIFY and QCOMPARE return from the test function on failure, so a check of ok() also
    // guards the dereferences of value that follow it.
    QVERIFY(created.ok());
    const Row &row = *created.value;
    QCOMPARE(row.id, u"t_1"_s);
    QCOMPARE(row.tableId, u"tasks"_s);
    QCOMPARE(row.databaseId, db);
    QVERIFY(row.createdAt.contains(u"+00:00"_s));
    QCOMPARE(row.permissions, ownerPermissions(me));
    QCOMPARE(row.data.string(u"payload"), std::optional<QString>(u"{\"title\":\"a\"}"_s));

    const auto updated = awaitResult(h.tables->upsertRow(
        db, u"tasks"_s, u"t_1"_s, taskData(me, u"{\"title\":\"b\"}"_s), ownerPermissions(me)));
    QVERIFY(updated.ok());
    QCOMPARE(updated.value->createdAt, row.createdAt);

    const auto listed =
        awaitResult(h.tables->listRows(db, u"tasks"_s, {Query::equal(u"ownerId"_s, me), Query::limit(500)}));
    QVERIFY(listed.ok());
    // One row after two upserts with the same id shows that the second call changed t_1 instead of
    // adding to it; the payload check below shows that its data won.
    QCOMPARE(listed.value->total, 1);
    QCOMPARE(idsOf(listed.value->rows), QStringList {u"t_1"_s});
    QCOMPARE(listed.value->rows.first().data.string(u"payload"),
             std::optional<QString>(u"{\"title\":\"b\"}"_s));
    QCOMPARE(listed.value->rows.first().data.string(u"listId"), std::optional<QString>(u"inbox"_s));
}

void TstAppwriteTables::upsertWithoutPermissionsGetsCallersDefaults()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    const QString me = h.server.testUserId();
    QVERIFY(h.signIn(me).isValid());
    const auto created = awaitResult(h.tables->upsertRow(db, u"tasks"_s, u"t_2"_s, taskData(me, u"{}"_s)));
    QVERIFY(created.ok());
    QVERIFY(created.value->permissions.contains(Permission::read(Role::user(me))));
}

void TstAppwriteTables::listShowsOnlyReadableRows()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    const QString me = h.server.testUserId();
    const QString other = u"b1b1b1b1b1b1b1b1b1b1"_s;
    QVERIFY(!h.server.createUser(other, u"other@example.com"_s, u"Other"_s).isEmpty());
    h.server.seedRow(u"tasks"_s, u"mine_1"_s, seededTask(me));
    h.server.seedRow(u"tasks"_s, u"theirs_1"_s, seededTask(other));
    // Claims to be mine, but only the other user may read it.
    h.server.seedRow(u"tasks"_s, u"forged_1"_s, seededTask(me), ownerPermissions(other));
    h.server.seedRow(u"tasks"_s, u"mine_2"_s, seededTask(me));

    QVERIFY(h.signIn(me).isValid());
    // The filter alone lets mine_1, forged_1 and mine_2 through and drops theirs_1. Permissions
    // must then remove forged_1, and total has to be 2 as well, not 3: hidden rows are not
    // counted.
    const auto mine = awaitResult(h.tables->listRows(db, u"tasks"_s, {Query::equal(u"ownerId"_s, me)}));
    QVERIFY(mine.ok());
    QCOMPARE(idsOf(mine.value->rows), (QStringList {u"mine_1"_s, u"mine_2"_s}));
    QCOMPARE(mine.value->total, 2);

    // A guest sees nothing of it, and the call does not fail.
    QVERIFY(awaitResult(h.client->clearSession()).ok());
    // Sent without a filter, so permissions are what has to hide the four seeded rows from the
    // guest.
    const auto guest = awaitResult(h.tables->listRows(db, u"tasks"_s));
    QVERIFY(guest.ok());
    QCOMPARE(guest.value->rows.size(), 0);
}

void TstAppwriteTables::pagesWithLimitAndCursor()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    const QString me = h.server.testUserId();
    QStringList seeded;
    for (int i = 0; i < 7; ++i) {
        seeded << u"row_%1"_s.arg(i);
        h.server.seedRow(u"tasks"_s, seeded.last(), seededTask(me), {}, false);
    }
    QVERIFY(h.signIn(me).isValid());

    QStringList seen;
    QList<int> pageSizes;
    std::optional<QString> cursor;
    // With 7 rows and a limit of 3 the pages are row_0 to row_2, row_3 to row_5, then row_6, with
    // row_2 and row_5 as cursors in between. The bound of 10 ends the loop if a cursor is ignored
    // and the same full page keeps coming back.
    for (int guard = 0; guard < 10; ++guard) {
        QStringList queries {Query::equal(u"ownerId"_s, me), Query::limit(3)};
        if (cursor)
            queries << Query::cursorAfter(*cursor);
        const auto page = awaitResult(h.tables->listRows(db, u"tasks"_s, queries));
        QVERIFY(page.ok());
        pageSizes << int(page.value->rows.size());
        seen += idsOf(page.value->rows);
        // A short page marks the end. The check also has to come before last(), which must not be
        // called on an empty list: with 6 rows the third page would be empty and stop here.
        if (page.value->rows.size() < 3)
            break;
        cursor = page.value->rows.last().id;
    }
    QCOMPARE(pageSizes, (QList<int> {3, 3, 1}));
    QCOMPARE(seen, seeded);

    // A cursor naming an unknown row must come back as an error, not as an empty page, which the
    // loop above would take for the end of the list.
    const auto missing =
        awaitResult(h.tables->listRows(db, u"tasks"_s, {Query::cursorAfter(u"no_such_row"_s)}));
    const auto error = appwriteError(missing);
    QVERIFY(error);
    QCOMPARE(error->code(), std::optional<int>(400));
    QCOMPARE(error->type(), u"general_cursor_not_found"_s);
}

void TstAppwriteTables::queryValuesKeepTheirPlus()
{
    // The server decodes '+' in a query string as a space, as the real one does.
    AppwriteHarness h;
    QVERIFY(h.start());
    // A timestamp serves as the owner because it contains '+'. Sent unescaped, its "+00:00" would
    // reach the server as " 00:00", the equality would match nothing and the list would be empty.
    const QString owner = u"2025-12-01T00:00:00.000+00:00"_s;
    h.server.seedRow(u"tasks"_s, u"plus_1"_s, seededTask(owner), {Permission::read(Role::any())}, false);
    const auto listed = awaitResult(h.tables->listRows(db, u"tasks"_s, {Query::equal(u"ownerId"_s, owner)}));
    QVERIFY(listed.ok());
    QCOMPARE(idsOf(listed.value->rows), QStringList {u"plus_1"_s});
}

void TstAppwriteTables::deleteRemovesAndReportsMissingOrForbidden()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    const QString me = h.server.testUserId();
    const QString other = u"c2c2c2c2c2c2c2c2c2c2"_s;
    QVERIFY(!h.server.createUser(other, u"c@example.com"_s, u"C"_s).isEmpty());
    h.server.seedRow(u"tasks"_s, u"mine"_s, seededTask(me), {}, false);
    h.server.seedRow(u"tasks"_s, u"theirs"_s, seededTask(other), {}, false);
    QVERIFY(h.signIn(me).isValid());

    QVERIFY(awaitResult(h.tables->deleteRow(db, u"tasks"_s, u"mine"_s)).ok());
    QCOMPARE(h.server.rows(u"tasks"_s).size(), 1);

    // Deleting the same id again does not count as success: the caller gets 404 with row_not_found
    // and can tell it from the 401 below.
    const auto again = awaitResult(h.tables->deleteRow(db, u"tasks"_s, u"mine"_s));
    QCOMPARE(appwriteError(again)->code(), std::optional<int>(404));
    QCOMPARE(appwriteError(again)->type(), u"row_not_found"_s);

    // This row exists but belongs to the other user. The count afterwards must still be 1, so a
    // refused delete leaves the table as it was.
    const auto forbidden = awaitResult(h.tables->deleteRow(db, u"tasks"_s, u"theirs"_s));
    QCOMPARE(appwriteError(forbidden)->code(), std::optional<int>(401));
    QCOMPARE(h.server.rows(u"tasks"_s).size(), 1);
}

void TstAppwriteTables::guestWriteIsRefused()
{
    AppwriteHarness h;
    QVERIFY(h.start());
    const auto written = awaitResult(
        h.tables->upsertRow(db, u"tasks"_s, u"t_9"_s, taskData(u"x"_s, u"{}"_s), ownerPermissions(u"x"_s)));
    const auto error = appwriteError(written);
    QVERIFY(error);
    QCOMPARE(error->code(), std::optional<int>(401));
    // Looks at the server's table directly, since an error answer alone would not prove that
    // nothing was stored.
    QCOMPARE(h.server.rows(u"tasks"_s).size(), 0);
}

void TstAppwriteTables::largeListIsReadWhole()
{
    // 10,000 rows of about 500 bytes, answered in one piece over the socket.
    AppwriteHarness h;
    QVERIFY(h.start());
    const int count = 10'000;
    const QByteArray payload(400, 'x');
    QByteArray body = R"({"total":5000,"rows":[)";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            body += ',';
        // Row 9999 gets id r9999 and sequence 10000, the values checked at the end. The piece with
        // the permissions uses the raw string delimiter j because its text contains a closing
        // bracket followed by a quote, which would end a plain raw string early.
        body += R"({"$id":"r)" + QByteArray::number(i) + R"(","$sequence":)" + QByteArray::number(i + 1)
            + R"(,"$tableId":"tasks","$databaseId":"todo_db","$createdAt":"2025-12-01T09:15:02.123+00:00",)"
              R"j("$updatedAt":"2025-12-01T09:15:02.123+00:00","$permissions":["read(\"user:u1\")"],)j"
              R"("ownerId":"u1","listId":"inbox","payload":")"
            + payload + R"("})";
    }
    body += "]}";
    // Must be in place before listRows is called, and the path has to match the one the client
    // builds from db and the table name.
    h.server.rawAnswer(u"GET"_s, u"/v1/tablesdb/todo_db/tables/tasks/rows"_s, 200, "application/json", body);

    const auto listed = awaitResult(h.tables->listRows(db, u"tasks"_s));
    QVERIFY(listed.ok());
    // The total is read from the answer and not counted: it says 5000 beside 10,000 rows, so
    // neither check can replace the other.
    QCOMPARE(listed.value->total, 5000);
    QCOMPARE(listed.value->rows.size(), count);
    const Row &last = listed.value->rows.last();
    QCOMPARE(last.id, u"r9999"_s);
    QCOMPARE(last.permissions, QStringList {u"read(\"user:u1\")"_s});
    QCOMPARE(last.data.string(u"payload")->size(), payload.size());
    QCOMPARE(last.data.integer(u"$sequence"), std::optional<qint64>(count));
}

QTEST_GUILESS_MAIN(TstAppwriteTables)
#include "tst_appwrite_tables.moc"
