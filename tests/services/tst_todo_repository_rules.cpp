// The repository's pure rules: the trust rule, preference row ids, and realtime messages (in the
// form the backend sends them) turned into row events or dropped.
#include "core/manual_clock.h"
#include "services/appwrite/account.h"
#include "services/appwrite/appwrite_client.h"
#include "services/appwrite/in_memory_session_store.h"
#include "services/appwrite/realtime_event.h"
#include "services/appwrite/tables_db.h"
#include "services/todo_repository.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The fixtures spell this id out themselves, ownRow() in its permission strings and the payloads
// in "ownerId". Changing it here alone would turn every accepted upsert into a row of somebody
// else.
const QString me = u"u1"_s;

// A realtime "event" message as the backend sends it; payload is the row's JSON.
QByteArray eventMessage(const QString &action, const QString &table, const QString &rowId,
                        const QByteArray &payload, bool tableInNames = true)
{
    const QString rowPath =
        tableInNames ? u"todo_db.tables.%1.rows.%2"_s.arg(table, rowId) : u"todo_db.rows"_s;
    const QString channelPath = tableInNames ? u"todo_db.tables.%1.rows"_s.arg(table) : u"todo_db.rows"_s;
    // The three values go in through one arg() call, which does not look for place markers inside
    // text it has just inserted. The payload is appended afterwards, so a percent sign in it stays
    // as it is. It must be a complete JSON value, since the closing braces belong to "data" and
    // the message.
    return (u"{\"type\":\"event\",\"data\":{\"events\":[\"databases.%1.%2\",\"databases.%1\",\"tablesdb.%1.%"
            u"2\"],"
            "\"channels\":[\"rows\",\"databases.%3\",\"tablesdb.%3\"],\"timestamp\":\"2025-03-09T12:00:00."
            "000+00:00\","
            "\"payload\":"_s.arg(rowPath, action, channelPath))
               .toUtf8()
        + payload + "}}";
}

// columns is a bare, non-empty list of JSON members without braces, because a comma is already
// written before it. The permissions name u1 whatever "ownerId" the columns hold, so a case can
// set the two against each other.
QByteArray ownRow(const QString &table, const QString &rowId, const QByteArray &columns)
{
    return u"{\"$id\":\"%1\",\"$tableId\":\"%2\",\"$databaseId\":\"todo_db\",\"$permissions\":"
           "[\"read(\\\"user:u1\\\")\",\"update(\\\"user:u1\\\")\",\"delete(\\\"user:u1\\\")\"],"_s
               .arg(rowId, table)
               .toUtf8()
        + columns + "}";
}

// Ends the whole run on a message that does not parse as an event. Otherwise a typo in a fixture
// could pass for a message that the repository rightly dropped.
appwrite::RealtimeEvent parsedEvent(const QByteArray &text)
{
    const auto message = appwrite::RealtimeMessage::parse(text);
    if (!message || message->type != appwrite::RealtimeMessage::Type::Event)
        qFatal("test message is not an event: %s", text.constData());
    return message->event;
}

} // namespace

class TstTodoRepositoryRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trustRule_data();
    void trustRule();
    void generatedPreferenceRowId();
    void realtimeMessages_data();
    void realtimeMessages();
    void realtimeRecordsAreDecoded();
    void realtimeUnreadablePayloadRaises_data();
    void realtimeUnreadablePayloadRaises();
};

// Together the rows say that a list is trusted when it holds a read for the user and no entry for
// any other role. Each "plus" row adds one foreign entry to a list that already has the owner's
// read, so that entry alone must turn the answer.
void TstTodoRepositoryRules::trustRule_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<bool>("trusted");

    const QString read = u"read(\"user:u1\")"_s;
    const QString update = u"update(\"user:u1\")"_s;
    const QString remove = u"delete(\"user:u1\")"_s;
    QTest::newRow("owner read, update, delete") << me << QStringList {read, update, remove} << true;
    QTest::newRow("read only") << me << QStringList {read} << true;
    // The "/verified" suffix still means the same user, so this entry counts as the required read.
    QTest::newRow("verified read, plain update and delete")
        << me << QStringList {u"read(\"user:u1/verified\")"_s, update, remove} << true;
    QTest::newRow("write of the user") << me << QStringList {read, u"write(\"user:u1\")"_s} << true;
    QTest::newRow("plus read for anyone")
        << me << QStringList {read, update, remove, u"read(\"any\")"_s} << false;
    QTest::newRow("plus read for all users") << me << QStringList {read, u"read(\"users\")"_s} << false;
    QTest::newRow("plus a team") << me << QStringList {read, u"update(\"team:t1\")"_s} << false;
    // "user:u1" is a prefix of "user:u10", so a check that only compared beginnings would wrongly
    // accept this list.
    QTest::newRow("plus a user whose id starts alike")
        << me << QStringList {read, u"read(\"user:u10\")"_s} << false;
    // The suffix has to be compared and not just cut off: "/verified" is accepted above,
    // "/unverified" is not.
    QTest::newRow("plus the unverified role")
        << me << QStringList {read, u"read(\"user:u1/unverified\")"_s} << false;
    QTest::newRow("update and delete without read") << me << QStringList {update, remove} << false;
    QTest::newRow("read of another user only") << me << QStringList {u"read(\"user:u2\")"_s} << false;
    QTest::newRow("no permissions") << me << QStringList {} << false;
    // Pasting an empty id into the role gives exactly "user:", which would match this permission.
    // Having no user must therefore be refused before any comparison of roles can succeed.
    QTest::newRow("no user") << QString() << QStringList {u"read(\"user:\")"_s} << false;
}

void TstTodoRepositoryRules::trustRule()
{
    QFETCH(QString, userId);
    QFETCH(QStringList, permissions);
    QFETCH(bool, trusted);
    QCOMPARE(TodoRepository::isStrictlyPrivateToUser(userId, permissions), trusted);
}

// Nothing here advances the clock, so all the ids share one time part and can differ only in their
// random part.
void TstTodoRepositoryRules::generatedPreferenceRowId()
{
    // The repository is built on handles it never touches here.
    appwrite::InMemorySessionStore store;
    // The digits below a second matter: an id built from seconds or milliseconds would lose the
    // trailing 123456 or 456 and fail the comparison in the loop.
    ManualClock clock(DateTime::fromMicrosSinceEpoch(1741521600123456));
    // Each object is declared after the ones passed to its constructor. Destruction runs in
    // reverse, so the repository goes first and the client, clock and store last.
    appwrite::AppwriteClient client({QUrl(u"http://127.0.0.1:9/v1"_s), u"665d0e5e7e1234abcdef"_s}, store,
                                    clock);
    appwrite::Account account(client);
    appwrite::TablesDB tables(client);
    appwrite::Realtime realtime(client);
    TodoRepository repository(tables, realtime, account, clock);

    // The time part may have any length, the random part exactly ten characters; both are
    // lower-case base 36.
    const QRegularExpression form(u"^p_([0-9a-z]+)_([0-9a-z]{10})$"_s);
    QSet<QString> randomParts;
    // Ten base-36 characters allow about 3.7e15 values. Twenty even draws form only 190 pairs, so
    // a repeat points to the generator and not to chance.
    for (int i = 0; i < 20; ++i) {
        const QString id = repository._generatePrefRowId();
        const auto match = form.match(id);
        QVERIFY2(match.hasMatch(), qPrintable(id));
        bool ok = false;
        // The open-ended first group could match more digits than 64 bits hold; toLongLong() then
        // returns 0 and clears ok.
        QCOMPARE(match.captured(1).toLongLong(&ok, 36), clock.now().microsSinceEpoch());
        QVERIFY(ok);
        randomParts.insert(match.captured(2));
    }
    // The set swallows duplicates, so a size of 20 means that no random part came twice.
    QCOMPARE(randomParts.size(), 20);
}

// Rows with accepted false fill the remaining columns with placeholders, which realtimeMessages()
// never reads because it returns first.
void TstTodoRepositoryRules::realtimeMessages_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("table");
    QTest::addColumn<bool>("isDelete");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    const auto T = [](RealtimeTable t) { return int(t); };
    // The "payload" column is JSON text stored inside a JSON string, hence the escaped quotes; the
    // raw literal passes the backslashes on unchanged.
    const QByteArray task = R"("ownerId":"u1","listId":"l1","payload":"{\"title\":\"Buy milk\"}")";
    QTest::newRow("task upsert") << eventMessage(u"upsert"_s, u"tasks"_s, u"t1"_s,
                                                 ownRow(u"tasks"_s, u"t1"_s, task))
                                 << true << T(RealtimeTable::tasks) << false << QString() << QString();
    // The backend's table id is "groups", while the enumerator it maps to is folders.
    QTest::newRow("folder upsert") << eventMessage(
        u"upsert"_s, u"groups"_s, u"f1"_s, ownRow(u"groups"_s, u"f1"_s, R"("ownerId":"u1","payload":"")"))
                                   << true << T(RealtimeTable::folders) << false << QString() << QString();
    QTest::newRow("preference upsert")
        << eventMessage(
               u"upsert"_s, u"user_prefs"_s, u"p1"_s,
               ownRow(u"user_prefs"_s, u"p1"_s, R"("ownerId":"u1","key":"dark_mode","value":"true")"))
        << true << T(RealtimeTable::userPrefs) << false << u"dark_mode"_s << u"true"_s;
    // A preference upsert needs both its key and its value. A null value drops the message here, a
    // missing key does so in the next row.
    QTest::newRow("preference without value")
        << eventMessage(u"upsert"_s, u"user_prefs"_s, u"p1"_s,
                        ownRow(u"user_prefs"_s, u"p1"_s, R"("ownerId":"u1","key":"dark_mode","value":null)"))
        << false << 0 << false << QString() << QString();
    QTest::newRow("preference without key")
        << eventMessage(u"upsert"_s, u"user_prefs"_s, u"p1"_s,
                        ownRow(u"user_prefs"_s, u"p1"_s, R"("ownerId":"u1","value":"true")"))
        << false << 0 << false << QString() << QString();
    // ownRow() still grants everything to u1, so the foreign "ownerId" alone causes the drop.
    QTest::newRow("upsert of another owner")
        << eventMessage(u"upsert"_s, u"tasks"_s, u"t1"_s,
                        ownRow(u"tasks"_s, u"t1"_s, R"("ownerId":"u2","listId":"l1","payload":"{}")"))
        << false << 0 << false << QString() << QString();
    QTest::newRow("upsert without owner") << eventMessage(
        u"upsert"_s, u"tasks"_s, u"t1"_s, ownRow(u"tasks"_s, u"t1"_s, R"("listId":"l1","payload":"{}")"))
                                          << false << 0 << false << QString() << QString();
    // Written out in full because ownRow() cannot add a permission. The j delimiter is needed
    // since the text contains a closing parenthesis followed by a quote, which would end a plain
    // raw literal.
    QTest::newRow("upsert readable by anyone") << eventMessage(
        u"upsert"_s, u"lists"_s, u"l1"_s,
        R"j({"$id":"l1","$tableId":"lists","$permissions":["read(\"user:u1\")","read(\"any\")"],"ownerId":"u1","payload":"{}"})j")
                                               << false << 0 << false << QString() << QString();
    QTest::newRow("upsert without permissions") << eventMessage(
        u"upsert"_s, u"lists"_s, u"l1"_s, R"({"$id":"l1","$tableId":"lists","ownerId":"u1","payload":"{}"})")
                                                << false << 0 << false << QString() << QString();
    // The event names still carry t1, so this also shows that a missing row id is not recovered
    // from them.
    QTest::newRow("no row id") << eventMessage(u"upsert"_s, u"tasks"_s, u"t1"_s,
                                               R"({"$tableId":"tasks","ownerId":"u1"})")
                               << false << 0 << false << QString() << QString();
    QTest::newRow("empty row id") << eventMessage(u"upsert"_s, u"tasks"_s, u"t1"_s,
                                                  ownRow(u"tasks"_s, QString(), task))
                                  << false << 0 << false << QString() << QString();
    QTest::newRow("unknown table") << eventMessage(u"upsert"_s, u"notes"_s, u"n1"_s,
                                                   ownRow(u"notes"_s, u"n1"_s, R"("ownerId":"u1")"))
                                   << false << 0 << false << QString() << QString();
    // A delete may lack owner and permissions, which an upsert may not. The table comes from the
    // names here, as there is no "$tableId" either.
    QTest::newRow("delete with a bare payload")
        << eventMessage(u"delete"_s, u"tasks"_s, u"t1"_s, R"({"$id":"t1"})") << true
        << T(RealtimeTable::tasks) << true << QString() << QString();
    // The payload does have a value, yet the expected value is empty: a delete passes on the key
    // only.
    QTest::newRow("delete of a preference carries its key")
        << eventMessage(
               u"delete"_s, u"user_prefs"_s, u"p1"_s,
               ownRow(u"user_prefs"_s, u"p1"_s, R"("ownerId":"u1","key":"smart_themes","value":"{}")"))
        << true << T(RealtimeTable::userPrefs) << true << u"smart_themes"_s << QString();
    // The leniency towards deletes covers absent fields only. An owner that is present must match,
    // and so must the permissions in the next row.
    QTest::newRow("delete of another owner")
        << eventMessage(u"delete"_s, u"tasks"_s, u"t1"_s, R"({"$id":"t1","ownerId":"u2"})") << false << 0
        << false << QString() << QString();
    QTest::newRow("delete with foreign permissions") << eventMessage(
        u"delete"_s, u"tasks"_s, u"t1"_s, R"j({"$id":"t1","$permissions":["read(\"user:u2\")"]})j")
                                                     << false << 0 << false << QString() << QString();
    // Table from the names when the payload has no "$tableId": event names first, then channels.
    QTest::newRow("table from the event names")
        << eventMessage(
               u"upsert"_s, u"groups"_s, u"f1"_s,
               R"j({"$id":"f1","$permissions":["read(\"user:u1\")"],"ownerId":"u1","payload":"{}"})j")
        << true << T(RealtimeTable::folders) << false << QString() << QString();
    // Built by hand because eventMessage() puts the table into both lists or neither. Only the
    // second channel names tasks, and the action "update" has to come out as an upsert.
    QTest::newRow("table from the channels only") << QByteArray(
        R"({"type":"event","data":{"events":["databases.todo_db.rows.t1.update"],)"
        R"("channels":["rows","tablesdb.todo_db.tables.tasks.rows"],"timestamp":"",)"
        R"j("payload":{"$id":"t1","$permissions":["read(\"user:u1\")"],"ownerId":"u1","payload":"{}"}}})j")
                                                  << true << T(RealtimeTable::tasks) << false << QString()
                                                  << QString();
    // The payload holds nothing but the row id, so a preference delete is accepted even without a
    // key.
    QTest::newRow("table from the older databases names") << QByteArray(
        R"({"type":"event","data":{"events":["databases.todo_db.tables.user_prefs.rows.p1.delete"],)"
        R"("channels":["databases.todo_db.tables.user_prefs.rows"],"timestamp":"","payload":{"$id":"p1"}}})")
                                                          << true << T(RealtimeTable::userPrefs) << true
                                                          << QString() << QString();
    // The names say tasks and the payload says lists; the expected table is lists.
    QTest::newRow("$tableId wins over the names") << eventMessage(
        u"upsert"_s, u"tasks"_s, u"l1"_s,
        R"j({"$id":"l1","$tableId":"lists","$permissions":["read(\"user:u1\")"],"ownerId":"u1","payload":"{}"})j")
                                                  << true << T(RealtimeTable::lists) << false << QString()
                                                  << QString();
    // Owner, permissions and row id are all in order, so the unknown table is the only ground for
    // the drop.
    QTest::newRow("no table anywhere") << eventMessage(
        u"upsert"_s, u"tasks"_s, u"t1"_s,
        R"j({"$id":"t1","$permissions":["read(\"user:u1\")"],"ownerId":"u1","payload":"{}"})j", false)
                                       << false << 0 << false << QString() << QString();
}

void TstTodoRepositoryRules::realtimeMessages()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, accepted);
    QFETCH(int, table);
    QFETCH(bool, isDelete);
    QFETCH(QString, key);
    QFETCH(QString, value);

    const appwrite::RealtimeEvent message = parsedEvent(text);
    const std::optional<RealtimeRowEvent> event = TodoRepository::parseRealtimeMessage(me, message);
    QCOMPARE(event.has_value(), accepted);
    // A dropped message has no event, and the checks below dereference it.
    if (!accepted)
        return;
    QCOMPARE(int(event->table), table);
    QCOMPARE(event->rowId, *message.payload.string(u"$id"));
    QCOMPARE(event->action, isDelete ? RealtimeRowAction::remove : RealtimeRowAction::upsert);
    // value_or() makes an absent key equal to an empty one, so these two comparisons cannot tell
    // them apart.
    QCOMPARE(event->key.value_or(QString()), key);
    QCOMPARE(event->value.value_or(QString()), value);
    // An upsert carries exactly the record of its own table. Preferences carry none of the three,
    // and neither does a delete.
    const bool upsert = !isDelete;
    QCOMPARE(event->task.has_value(), upsert && event->table == RealtimeTable::tasks);
    QCOMPARE(event->list.has_value(), upsert && event->table == RealtimeTable::lists);
    QCOMPARE(event->folder.has_value(), upsert && event->table == RealtimeTable::folders);
}

void TstTodoRepositoryRules::realtimeRecordsAreDecoded()
{
    ManualClock clock;
    // The "listId" column stands in for a payload without one; a missing "createdAt" is now.
    const auto task = TodoRepository::parseRealtimeMessage(
        me,
        parsedEvent(eventMessage(
            u"upsert"_s, u"tasks"_s, u"t1"_s,
            ownRow(
                u"tasks"_s, u"t1"_s,
                R"("ownerId":"u1","listId":"l1","payload":"{\"title\":\"Buy milk\",\"isImportant\":true}")"))),
        clock);
    // Both levels are checked before use: the outer optional is the event, the inner one its
    // decoded record.
    QVERIFY(task && task->task);
    QCOMPARE(task->task->id(), u"t1"_s);
    QCOMPARE(task->task->title(), u"Buy milk"_s);
    QCOMPARE(task->task->listId(), u"l1"_s);
    QVERIFY(task->task->isImportant());
    // Exact equality holds because this clock was passed as the third argument, which the calls
    // below leave out.
    QCOMPARE(task->task->createdAt(), clock.now());

    const auto list = TodoRepository::parseRealtimeMessage(
        me,
        parsedEvent(eventMessage(
            u"upsert"_s, u"lists"_s, u"l1"_s,
            ownRow(u"lists"_s, u"l1"_s,
                   R"("ownerId":"u1","payload":"{\"title\":\"Groceries\",\"groupId\":\"f1\"}")"))));
    QVERIFY(list && list->list);
    QCOMPARE(list->list->title(), u"Groceries"_s);
    // The payload's "groupId" is what the list exposes as folderId().
    QCOMPARE(list->list->folderId(), std::optional<QString>(u"f1"_s));
    QVERIFY(!list->list->isSmart());

    // A payload that is not an object reads as the defaults.
    const auto folder = TodoRepository::parseRealtimeMessage(
        me,
        parsedEvent(eventMessage(u"upsert"_s, u"groups"_s, u"f1"_s,
                                 ownRow(u"groups"_s, u"f1"_s, R"("ownerId":"u1","payload":"[1,2]")"))));
    QVERIFY(folder && folder->folder);
    // "[1,2]" is valid JSON of the wrong shape and falls back to defaults, whereas text that does
    // not parse raises an error, as the next test shows.
    QCOMPARE(folder->folder->title(), TodoFolder::kDefaultTitle);
    QVERIFY(folder->folder->isExpanded());
}

// The first payload breaks off after the colon; the other two parse but hold a field of the wrong
// type. Owner and permissions are fine in each, so the message gets as far as decoding.
void TstTodoRepositoryRules::realtimeUnreadablePayloadRaises_data()
{
    QTest::addColumn<QByteArray>("columns");
    QTest::newRow("not JSON") << QByteArray(R"("ownerId":"u1","payload":"{\"title\":")");
    QTest::newRow("title is a number") << QByteArray(R"("ownerId":"u1","payload":"{\"title\":5}")");
    QTest::newRow("isCompleted is text")
        << QByteArray(R"("ownerId":"u1","payload":"{\"isCompleted\":\"yes\"}")");
}

// An unreadable row of the user's own must raise an error and not be dropped silently like a
// foreign one. The exception has to name the row and table so that the caller can tell which row
// failed.
void TstTodoRepositoryRules::realtimeUnreadablePayloadRaises()
{
    QFETCH(QByteArray, columns);
    const auto message =
        parsedEvent(eventMessage(u"upsert"_s, u"tasks"_s, u"t9"_s, ownRow(u"tasks"_s, u"t9"_s, columns)));
    try {
        TodoRepository::parseRealtimeMessage(me, message);
        // Reached only when nothing was thrown; a silent drop ends here too, since the returned
        // optional is not looked at.
        QFAIL("an unreadable payload was accepted");
    } catch (const RowPayloadError &e) {
        QCOMPARE(e.rowId(), u"t9"_s);
        QCOMPARE(e.tableId(), u"tasks"_s);
    }
}

// Runs on a QCoreApplication, so the test needs no display. The moc include below is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstTodoRepositoryRules)
#include "tst_todo_repository_rules.moc"
