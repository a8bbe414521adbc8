// The offline cache document: its exact file text and the rules for reading a file back.
#include "core/manual_clock.h"
#include "services/cached_workspace_state.h"

#include <QFile>
#include <QTemporaryFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a UTC time from whole minutes plus microseconds. QTime holds only milliseconds, so the
// microseconds are added afterwards. They may exceed a second's fraction written by hand:
// largeDocuments passes its loop index, and 19,999 simply means 19.999 ms past midnight.
DateTime utc(int year, int month, int day, int hour, int minute, int micro = 0)
{
    return DateTime::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC))
        .addMicros(micro);
}

// Must stay in step with kFullDocumentText, which spells out the same values as file text.
// Changing a value here means changing it there, and fileText compares the two byte for byte.
CachedWorkspaceState fullDocument()
{
    CachedWorkspaceState::Fields f;
    f.user = AppUser(u"u1"_s, u"Ada"_s, u"ada@example.com"_s);
    f.folders = {TodoFolder(u"f1"_s, u"Work"_s, false)};
    // Each list leaves out something the other sets, so the text also pins the defaults: l1 has no
    // accent colour and is written with 4283130808, while l2 has no folder or theme and is written
    // with null and "savanna". The given 0xFF0000FF appears in decimal as 4278190335.
    f.customLists = {
        TodoList(
            {.id = u"l1"_s, .title = u"Errands"_s, .themeId = ScenicThemeId::oceanDusk, .folderId = u"f1"_s}),
        TodoList({.id = u"l2"_s, .title = u"Top"_s, .accentColor = 0xFF0000FF}),
    };
    // t1 sets almost every field and t2 just four, so t2 shows how unset fields are written: null
    // for times, "none" for the repeat rule, an empty note and an empty step array. The 123
    // microseconds of t1 come out as ".000123Z", while times on a whole millisecond keep three
    // digits. The My Day dismissal is written as a plain date.
    f.tasks = {
        TodoTask({.id = u"t1"_s,
                  .title = u"Buy milk"_s,
                  .listId = u"l1"_s,
                  .createdAt = utc(2025, 3, 9, 17, 5, 123),
                  .isCompleted = true,
                  .inMyDay = true,
                  .dueDate = DateTime::fromLocal(2025, 3, 10),
                  .myDayDismissedOn = DateTime::fromLocal(2025, 3, 9),
                  .completedAt = utc(2025, 3, 9, 18, 0),
                  .reminderAt = utc(2025, 3, 10, 13, 30),
                  .repeatRule = RepeatRule::weekly,
                  .note = u"a \"quoted\" note"_s,
                  .steps = {TaskStep(u"s1"_s, u"Step"_s)}}),
        TodoTask({.id = u"t2"_s,
                  .title = u"Second"_s,
                  .listId = u"smart_tasks"_s,
                  .createdAt = utc(2025, 3, 1, 0, 0)}),
    };
    // Preference values are texts, even when they look like a boolean or hold JSON. The
    // smart_themes value is therefore written as a string with its inner quotes escaped, not as a
    // nested object.
    f.prefs = {{u"dark_mode"_s, u"true"_s},
               {u"smart_themes"_s, QString::fromUtf8(R"({"smart_my_day":"forestMist"})")}};
    // The arrays and the object grow with the allocator handed to the callback, so their memory
    // belongs to the same allocator as the shared value. AddMember moves dirty into the queue and
    // leaves it null, so it cannot be used after that line.
    f.pendingQueue = CachedWorkspaceState::shareJson([](Json::Allocator &a) {
        rapidjson::Value queue(rapidjson::kObjectType);
        rapidjson::Value dirty(rapidjson::kArrayType);
        dirty.PushBack("t1", a);
        queue.AddMember("dirtyTaskIds", dirty, a);
        queue.AddMember("deletedTaskIds", rapidjson::Value(rapidjson::kArrayType), a);
        return queue;
    });
    f.lastSyncedAt = utc(2025, 3, 9, 17, 6, 1);
    return CachedWorkspaceState(std::move(f));
}

// The file text of fullDocument() (in America/New_York, so the due date's local midnight is 04:00Z).
const QByteArray kFullDocumentText =
    R"({"schemaVersion":1,"user":{"id":"u1","name":"Ada","email":"ada@example.com"},)"
    R"("folders":[{"id":"f1","payload":{"title":"Work","isExpanded":false}}],)"
    R"("customLists":[{"id":"l1","payload":{"title":"Errands","folderId":"f1","themeId":"oceanDusk","accentColorValue":4283130808}},)"
    R"({"id":"l2","payload":{"title":"Top","folderId":null,"themeId":"savanna","accentColorValue":4278190335}}],)"
    R"("tasks":[{"id":"t1","payload":{"title":"Buy milk","listId":"l1","createdAt":"2025-03-09T17:05:00.000123Z",)"
    R"("isCompleted":true,"isImportant":false,"inMyDay":true,"dueDate":"2025-03-10T04:00:00.000Z",)"
    R"("myDayDismissedOn":"2025-03-09","completedAt":"2025-03-09T18:00:00.000Z","reminderAt":"2025-03-10T13:30:00.000Z",)"
    R"("reminderNotifiedAt":null,"repeatRule":"weekly",)"
    "\"note\":\"a \\\"quoted\\\" note\"," // (no raw string: moc misreads \" inside one)
    R"("steps":[{"id":"s1","title":"Step","isCompleted":false}]}},)"
    R"({"id":"t2","payload":{"title":"Second","listId":"smart_tasks","createdAt":"2025-03-01T00:00:00.000Z",)"
    R"("isCompleted":false,"isImportant":false,"inMyDay":false,"dueDate":null,"myDayDismissedOn":null,)"
    R"("completedAt":null,"reminderAt":null,"reminderNotifiedAt":null,"repeatRule":"none","note":"","steps":[]}}],)"
    "\"prefs\":{\"dark_mode\":\"true\",\"smart_themes\":\"{\\\"smart_my_day\\\":\\\"forestMist\\\"}\"},"
    R"("pendingQueue":{"dirtyTaskIds":["t1"],"deletedTaskIds":[]},"lastSyncedAt":"2025-03-09T17:06:00.000001Z"})";

// Every top-level key is written even when there is nothing to store: arrays and objects stay
// empty and the sync time is null.
const QByteArray kUserOnlyText =
    R"({"schemaVersion":1,"user":{"id":"u1","name":"","email":""},"folders":[],"customLists":[],"tasks":[],)"
    R"("prefs":{},"pendingQueue":{},"lastSyncedAt":null})";

// A line per field of a read document, for comparing against the expectation of a table row.
QString describe(const CachedWorkspaceState &s)
{
    // Folders and lists show their titles, but tasks show their list id, because the fallback to
    // smart_tasks is one of the rules under test. Fields that are not in this line, such as steps
    // or due dates, are covered by comparing encoded text instead.
    QStringList folders, lists, tasks, prefs;
    for (const TodoFolder &folder : s.folders())
        folders << folder.id() + u':' + folder.title();
    for (const TodoList &list : s.customLists())
        lists << list.id() + u':' + list.title();
    for (const TodoTask &task : s.tasks())
        tasks << task.id() + u':' + task.listId();
    for (const auto &[key, value] : s.prefs())
        prefs << key + u'=' + value;
    // The first arg() fills %1, and the call with seven texts then fills %2 to %8 in a single
    // pass. A percent sign followed by a digit in a title or preference is thus not taken for a
    // placeholder.
    return u"v%1 user=%2 folders=[%3] lists=[%4] tasks=[%5] prefs=[%6] queue=%7 synced=%8"_s
        .arg(s.schemaVersion())
        .arg(s.user().id(), folders.join(u','), lists.join(u','), tasks.join(u','), prefs.join(u','),
             QString::fromUtf8(Json::toCompactText(s.pendingQueue())),
             s.lastSyncedAt() ? QString::number(s.lastSyncedAt()->microsSinceEpoch()) : u"none"_s);
}

// A document with a valid user and the given members after it.
QByteArray withUser(const char *members)
{
    // The comma is added only when members follow, since {"user":{...},} would not be valid JSON.
    // The argument ends at its first NUL, so the row that needs a NUL byte appends it to the
    // result.
    return QByteArray(R"({"user":{"id":"u1"})") + (members[0] ? "," : "") + members + "}";
}

// What remains when everything but the user is absent or ignored. A missing schema version reads
// as 1.
const QString kEmpty = u"v1 user=u1 folders=[] lists=[] tasks=[] prefs=[] queue={} synced=none"_s;

} // namespace

// Checks the document in both directions. Exact text and key order fix what is written; the
// reading tables fix what is accepted, skipped or refused. The last two tests hold the reading and
// writing in parts to the result of a single JSON tree. Qt Test runs each function once per row of
// the _data function with the same name, and keyOrder, which has none, runs once.
class TstCachedWorkspaceState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileText_data();
    void fileText();
    void keyOrder();
    void readingRules_data();
    void readingRules();
    void largeDocuments_data();
    void largeDocuments();
    void readsLikeOneTree_data();
    void readsLikeOneTree();
};

void TstCachedWorkspaceState::fileText_data()
{
    // The row carries a flag instead of the document, and the test builds the matching one. The
    // full text holds only in the America/New_York zone: with a local zone of UTC the due date
    // would be written as 00:00Z.
    QTest::addColumn<bool>("full");
    QTest::addColumn<QByteArray>("text");
    QTest::addRow("every field") << true << kFullDocumentText;
    QTest::addRow("user only") << false << kUserOnlyText;
}

// The file is an external interface: its exact text, and reading it back gives the same text.
void TstCachedWorkspaceState::fileText()
{
    QFETCH(bool, full);
    QFETCH(QByteArray, text);
    const CachedWorkspaceState document =
        full ? fullDocument() : CachedWorkspaceState({.user = AppUser(u"u1"_s, {}, {})});
    QCOMPARE(document.toEncodedJson(), text);

    // The second comparison catches a field that is written correctly but lost or altered on
    // reading, which the first one cannot see.
    const std::optional<CachedWorkspaceState> read = CachedWorkspaceState::fromEncodedJson(text);
    QVERIFY(read);
    QCOMPARE(read->toEncodedJson(), text);
}

void TstCachedWorkspaceState::keyOrder()
{
    // rapidjson keeps members in the order they were added, so walking the tree gives the order in
    // which toJson() writes them. fileText covers the encoded text; this covers the tree, which
    // largeDocuments uses as its reference.
    const rapidjson::Document json = fullDocument().toJson();
    QStringList keys;
    for (const auto &member : json.GetObject())
        keys << Json::toQString(member.name);
    QCOMPARE(keys,
             QStringList({u"schemaVersion"_s, u"user"_s, u"folders"_s, u"customLists"_s, u"tasks"_s,
                          u"prefs"_s, u"pendingQueue"_s, u"lastSyncedAt"_s}));
}

// The rows separate three outcomes. A broken document, an unusable user or a wrongly typed field
// inside an entry refuses the whole file. An entry without a usable id or payload is skipped
// alone. A wrongly typed container or sync time counts as absent.
void TstCachedWorkspaceState::readingRules_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected"); // describe() of the document, or "none"
    const QString none = u"none"_s;

    QTest::addRow("blank text") << QByteArray("   \n\t") << none;
    QTest::addRow("empty text") << QByteArray() << none;
    QTest::addRow("an array") << QByteArray("[]") << none;
    QTest::addRow("null") << QByteArray("null") << none;
    QTest::addRow("not JSON") << QByteArray("{\"user\":") << none;
    QTest::addRow("text after the object") << withUser("").append(" x") << none;
    // The byte array knows its length, so the x after the NUL is still part of the text. A reader
    // that stopped at the NUL would accept this document.
    QTest::addRow("NUL byte after the object") << withUser("").append('\0').append("x") << none;
    QTest::addRow("empty object") << QByteArray("{}") << none;
    QTest::addRow("user not an object") << QByteArray(R"({"user":"u1"})") << none;
    QTest::addRow("user id blank") << QByteArray(R"({"user":{"id":"  "}})") << none;
    // A name of the wrong type refuses the file, whereas a missing name or email does not, as the
    // next row shows.
    QTest::addRow("user name a number") << QByteArray(R"({"user":{"id":"u1","name":5}})") << none;
    QTest::addRow("only a user") << withUser("") << kEmpty;
    QTest::addRow("user id trimmed")
        << QByteArray(R"({"user":{"id":" u7 "}})")
        << u"v1 user=u7 folders=[] lists=[] tasks=[] prefs=[] queue={} synced=none"_s;

    // Also pins two defaults: a folder without a title is called "Folder", and a task without a
    // list id goes to smart_tasks.
    QTest::addRow("entries read, ids trimmed, tasks without list in smart_tasks")
        << withUser(
               R"("folders":[{"id":" f1 ","payload":{}}],"customLists":[{"id":"l1","payload":{"title":"L"}}],)"
               R"("tasks":[{"id":"t1","payload":{"listId":"l1"}},{"id":"t2","payload":{}}])")
        << u"v1 user=u1 folders=[f1:Folder] lists=[l1:L] tasks=[t1:l1,t2:smart_tasks] prefs=[] queue={} synced=none"_s;
    // Skipped here are values that are not objects, a blank, missing or null id, and a missing
    // payload or one that is a text. Only t3 has both a usable id and an object as payload.
    QTest::addRow("unusable entries skipped")
        << withUser(R"("tasks":[5,"t0",[],{"id":"  ","payload":{}},{"id":"t1"},{"id":"t2","payload":"{}"},)"
                    R"({"payload":{}},{"id":null,"payload":{}},{"id":"t3","payload":{}}])")
        << u"v1 user=u1 folders=[] lists=[] tasks=[t3:smart_tasks] prefs=[] queue={} synced=none"_s;
    QTest::addRow("entries not an array")
        << withUser(R"("folders":{"id":"f1","payload":{}},"customLists":"l1","tasks":null)") << kEmpty;
    // A numeric id refuses the file, unlike the null id above, which only drops its entry. Absent
    // data is tolerated; data of the wrong type is not.
    QTest::addRow("folder id a number") << withUser(R"("folders":[{"id":1,"payload":{}}])") << none;
    QTest::addRow("list id an object") << withUser(R"("customLists":[{"id":{},"payload":{}}])") << none;
    // The missing payload alone would just skip this entry, so the type of the id has to be
    // checked before the entry is dropped.
    QTest::addRow("task id a boolean, payload unusable") << withUser(R"("tasks":[{"id":true}])") << none;
    QTest::addRow("task title a number")
        << withUser(R"("tasks":[{"id":"t1","payload":{"title":3}}])") << none;
    QTest::addRow("step id a number")
        << withUser(R"("tasks":[{"id":"t1","payload":{"steps":[{"id":2}]}}])") << none;
    QTest::addRow("list folderId a number")
        << withUser(R"("customLists":[{"id":"l1","payload":{"folderId":4}}])") << none;
    QTest::addRow("folder isExpanded a text")
        << withUser(R"("folders":[{"id":"f1","payload":{"isExpanded":"yes"}}])") << none;

    // Values are not converted: the boolean true is dropped and does not become "true". "{}" and
    // "1" stay because they are texts.
    QTest::addRow("prefs entries without text values dropped")
        << withUser(R"("prefs":{"dark_mode":true,"smart_themes":"{}","x":null,"y":["a"],"z":"1"})")
        << u"v1 user=u1 folders=[] lists=[] tasks=[] prefs=[smart_themes={},z=1] queue={} synced=none"_s;
    QTest::addRow("prefs not an object") << withUser(R"("prefs":["dark_mode","true"])") << kEmpty;

    // The queue is carried through without being interpreted, so the blank task id and the unknown
    // member both survive.
    QTest::addRow("pending queue kept as given")
        << withUser(R"("pendingQueue":{"dirtyTaskIds":["t1",""],"extra":1})")
        << QString::fromUtf8(
               R"(v1 user=u1 folders=[] lists=[] tasks=[] prefs=[] queue={"dirtyTaskIds":["t1",""],"extra":1} synced=none)");
    QTest::addRow("pending queue not an object") << withUser(R"("pendingQueue":[1])") << kEmpty;

    QTest::addRow("last sync time")
        << withUser(R"("lastSyncedAt":"2025-03-09T17:05:00.000001Z")")
        << u"v1 user=u1 folders=[] lists=[] tasks=[] prefs=[] queue={} synced=%1"_s.arg(
               utc(2025, 3, 9, 17, 5, 1).microsSinceEpoch());
    // A sync time that cannot be used reads as none and the file still loads, even when it is a
    // number. This is more lenient than the rule for fields inside entries.
    QTest::addRow("last sync time unparsable") << withUser(R"("lastSyncedAt":"yesterday")") << kEmpty;
    QTest::addRow("last sync time empty") << withUser(R"("lastSyncedAt":"")") << kEmpty;
    QTest::addRow("last sync time a number") << withUser(R"("lastSyncedAt":1741539900)") << kEmpty;

    // A version other than 1 is neither refused nor rewritten.
    QTest::addRow("schema version kept")
        << withUser(R"("schemaVersion":7)")
        << u"v7 user=u1 folders=[] lists=[] tasks=[] prefs=[] queue={} synced=none"_s;
    // Null counts as missing and gives version 1, while the three rows after it have a wrong type
    // and refuse the file.
    QTest::addRow("schema version null") << withUser(R"("schemaVersion":null)") << kEmpty;
    QTest::addRow("schema version a text") << withUser(R"("schemaVersion":"1")") << none;
    QTest::addRow("schema version a fraction") << withUser(R"("schemaVersion":1.5)") << none;
    QTest::addRow("schema version an object") << withUser(R"("schemaVersion":{})") << none;
}

void TstCachedWorkspaceState::readingRules()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    const std::optional<CachedWorkspaceState> read = CachedWorkspaceState::fromEncodedJson(text);
    // A refused document and a readable one share one column. They cannot be confused, because
    // describe() starts with "v" and the version.
    QCOMPARE(read ? describe(*read) : u"none"_s, expected);
}

void TstCachedWorkspaceState::largeDocuments_data()
{
    QTest::addColumn<int>("taskCount");
    // Enough tasks for the work to be split into parts, and a count that does not split evenly.
    QTest::addRow("20,000 tasks") << 20000;
    QTest::addRow("13,337 tasks") << 13337;
}

// Big workspaces are encoded and decoded in parts: the text (escapes included) is the same as from
// one document of the whole workspace, the order is kept, and a bad entry in any part refuses the
// whole file.
void TstCachedWorkspaceState::largeDocuments()
{
    QFETCH(int, taskCount);
    CachedWorkspaceState::Fields f {.user = AppUser(u"u1"_s, {}, {})};
    // Every thousandth title, starting with task 0, holds quotes, a backslash, a line break,
    // control characters and an emoji. With 13,337 tasks that makes 14 such titles, spread over
    // the array so that escaping is exercised at many places. The index used as microseconds gives
    // each task its own creation time.
    for (int i = 0; i < taskCount; ++i) {
        f.tasks.append(TodoTask(
            {.id = u"t%1"_s.arg(i),
             .title = i % 1000 ? u"Task %1"_s.arg(i) : u"Task %1 \"q\" \\ /\n\t\u0001\u001f Grüße 🎉"_s.arg(i),
             .listId = u"smart_tasks"_s,
             .createdAt = utc(2025, 1, 1, 0, 0, i)}));
    }
    const CachedWorkspaceState state(std::move(f));
    const QByteArray text = state.toEncodedJson();
    // The right side encodes one tree of the whole workspace, which is the reference for text put
    // together from parts.
    QCOMPARE(text, Json::toCompactText(state.toJson()));

    const std::optional<CachedWorkspaceState> read = CachedWorkspaceState::fromEncodedJson(text);
    QVERIFY(read);
    QCOMPARE(read->tasks().size(), taskCount);
    QCOMPARE(read->toEncodedJson(), text);

    // The two strings only choose which field to damage and label a failure; they are not put into
    // the text. Their second character tells them apart: t for the title, i for the id.
    for (const char *bad : {R"("title":7)", R"("id":7)"}) {
        // Parsed afresh in each round, because SetInt changes the tree and the damage of the first
        // round would otherwise hide the second. The last task is damaged, so a reader that stops
        // checking early would miss it.
        Json::ParseResult broken = Json::parse(text);
        rapidjson::Value &last = broken.document["tasks"][rapidjson::SizeType(taskCount - 1)];
        if (bad[1] == 't')
            last["payload"]["title"].SetInt(7);
        else
            last["id"].SetInt(7);
        QVERIFY2(!CachedWorkspaceState::fromJson(broken.document), bad);
    }
}

namespace {

// The text of a document of count tasks, each with two steps and a note every third task.
QByteArray manyTasksText(int count)
{
    // The fields follow different cycles so that neighbouring entries differ in content and
    // length: completion alternates, a note comes every third task, a due date every fifth, and
    // list ids run from l0 to l6. The rows of readsLikeOneTree search for these exact spellings,
    // so ids and titles must keep their prefixes.
    CachedWorkspaceState::Fields f {.user = AppUser(u"u1"_s, u"Ada"_s, {})};
    for (int i = 0; i < count; ++i) {
        f.tasks.append(TodoTask(
            {.id = u"t%1"_s.arg(i),
             .title = u"Task %1"_s.arg(i),
             .listId = u"l%1"_s.arg(i % 7),
             .createdAt = utc(2025, 1, 1, 0, 0, i),
             .isCompleted = i % 2 == 0,
             .dueDate = i % 5 ? std::nullopt : std::optional(utc(2025, 2, 1, 0, 0)),
             .note = i % 3 ? QString() : u"note \"%1\""_s.arg(i),
             .steps = {TaskStep(u"s%1a"_s.arg(i), u"A"_s), TaskStep(u"s%1b"_s.arg(i), u"B"_s, true)}}));
    }
    f.prefs = {{u"dark_mode"_s, u"false"_s}};
    return CachedWorkspaceState(std::move(f)).toEncodedJson();
}

// The text with the n-th occurrence of what replaced by with (n counted from 0).
QByteArray replacedOnce(QByteArray text, const QByteArray &what, const QByteArray &with, int n)
{
    // Starting at -1 makes the first search begin at position 0, and each further one begins just
    // past the start of the previous match. n counts matches in the text, not tasks, and must stay
    // below their number. The text is taken by value, so the caller's copy is unchanged.
    qsizetype at = -1;
    for (int i = 0; i <= n; ++i)
        at = text.indexOf(what, at + 1);
    return at < 0 ? QByteArray("<pattern missing>") : text.replace(at, what.size(), with);
}

// Gives, for example, [[[]]] for "[", "]" and 3 levels.
QByteArray nested(const char *open, const char *close, int levels)
{
    return QByteArray(open).repeated(levels) + QByteArray(close).repeated(levels);
}

} // namespace

// The column only says whether a text loads. What it loads to is not listed, since the test takes
// that from the single tree.
void TstCachedWorkspaceState::readsLikeOneTree_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("loads");
    // Large enough to be read in parts side by side.
    const QByteArray many = manyTasksText(20000);
    const QByteArray entry = R"({"id":"t1","payload":{}})";
    QTest::addRow("many tasks") << many << true;
    // Puts an extra step with a payload before each step, so the text between steps looks just
    // like the border between two tasks. A part that starts at such a place has guessed wrong, and
    // the result must still match the tree.
    QTest::addRow("steps written like entries, where the parts are guessed")
        << QByteArray(many).replace(R"({"id":"s)", R"({"id":"x","payload":{}},{"id":"s)") << true;
    // Here the border appears inside a string, with its quotes escaped. Only a reader that knows
    // it is within a string can tell it from a real one.
    QTest::addRow("an entry's text inside titles")
        << QByteArray(many).replace(R"("title":"Task)", R"("title":"},{\"id\":\"x\",\"payload\":{}} Task)")
        << true;
    QTest::addRow("a wrong type in an entry near the end")
        << replacedOnce(many, R"("isCompleted":false)", R"("isCompleted":"no")", 17000) << false;
    // Matches lie only between tasks, because step ids start with s. Match 9000 is therefore the
    // border between t9000 and t9001, far from both ends of the array.
    QTest::addRow("two commas between entries in the middle")
        << replacedOnce(many, R"(},{"id":"t)", R"(},,{"id":"t)", 9000) << false;
    QTest::addRow("two entries without a comma in the middle")
        << replacedOnce(many, R"(},{"id":"t)", R"(} {"id":"t)", 11000) << false;
    QTest::addRow("a blank entry id near the start is skipped")
        << replacedOnce(many, R"({"id":"t)", R"({"id":"  )", 3) << true;
    // Each part reads its stretch through a window of some 100 KB at a time.
    QTest::addRow("an entry several windows long, with escapes")
        << replacedOnce(many, R"("title":"Task)",
                        R"("title":")" + QByteArray(R"(long \"\u00e9é text )").repeated(30000) + "Task", 5000)
        << true;
    QTest::addRow("cut short inside the task array") << many.left(many.size() / 2) << false;
    // Only the closing brace of the root is lost. The task array is complete, so reading all
    // entries successfully is not enough to accept the file.
    QTest::addRow("cut short just before the end") << many.left(many.size() - 1) << false;

    // Passes through withUser, so the given text may hold any members after the user, not just
    // tasks.
    const auto small = [&entry](const QByteArray &tasks) { return withUser(tasks.constData()); };
    QTest::addRow("empty task array with spaces") << small(R"("tasks":[ ] )") << true;
    QTest::addRow("spaces around entries")
        << small(R"("tasks":[ )" + entry + " ,\n\t" + entry + R"( ])") << true;
    // The repeated piece is 27 bytes long, which makes about 540 KB and spans several windows.
    // None of these values is an object, so they are skipped and only the entry at the end becomes
    // a task.
    QTest::addRow("numbers and literals across window ends")
        << small(R"("tasks":[)" + QByteArray("123456789,true,null,-0.5e3,").repeated(20000) + entry + "]")
        << true;
    QTest::addRow("a trailing comma") << small(R"("tasks":[)" + entry + ",]") << false;
    QTest::addRow("a leading comma") << small(R"("tasks":[,)" + entry + "]") << false;
    // With a repeated key the first member counts, as in a lookup on the tree. The ids a and b
    // differ so that reading the wrong array shows up in the encoded text.
    QTest::addRow("tasks twice, the first one read")
        << small(R"("tasks":[{"id":"a","payload":{}}],"tasks":[{"id":"b","payload":{}}])") << true;
    // The first member decides even though it is unusable, so the document has no tasks. Going on
    // to the second array would differ from the tree.
    QTest::addRow("tasks twice, the first not an array")
        << small(R"("tasks":5,"tasks":[{"id":"b","payload":{}}])") << true;
    QTest::addRow("tasks with an escaped key") << small(R"("tasks":[{"id":"b","payload":{}}])") << true;
    // The key contains an escaped quote. A scan that took it for the end of the key would lose its
    // place before reaching the tasks.
    QTest::addRow("an escaped key before tasks")
        << small(R"("x\"y":1,"tasks":[{"id":"b","payload":{}}])") << true;
    QTest::addRow("tasks a text") << small(R"("tasks":"[]")") << true;
    QTest::addRow("tasks an object") << small(R"("tasks":{"id":"b","payload":{}})") << true;
    QTest::addRow("a second document after the first")
        << small(R"("tasks":[{"id":"b","payload":{}}])") + R"({"user":{"id":"u2"}})" << false;
    // The root object and the task array count towards the limit of 128 levels.
    QTest::addRow("an entry nested to the limit")
        << small(R"("tasks":[{"id":"b","payload":{"x":)" + nested("[", "]", 124) + "}}]") << true;
    // The entry and its payload are levels too: root, array, entry and payload make 4, so 124
    // brackets reach exactly 128 and 125 go one past it.
    QTest::addRow("an entry nested past the limit")
        << small(R"("tasks":[{"id":"b","payload":{"x":)" + nested("[", "]", 125) + "}}]") << false;
    // Only the root surrounds this value, so 127 brackets reach the limit. The reader has to apply
    // it to what follows the task array as well.
    QTest::addRow("nested to the limit after the task array")
        << small(R"("tasks":[],"x":)" + nested("[", "]", 127)) << true;
    QTest::addRow("nested past the limit after the task array")
        << small(R"("tasks":[],"x":)" + nested("[", "]", 128)) << false;
}

// Large files are read entry by entry in parts, straight from the text; any text reads to the
// same document (or none) as a reading of the whole file as one tree, whether the text may be
// parsed in place or only read (a mapped file, here a read-only page so a write would crash).
void TstCachedWorkspaceState::readsLikeOneTree()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, loads);
    // One clock serves all three readings, so whatever a reading takes from the clock cannot make
    // the results differ.
    const ManualClock clock;
    const Json::ParseResult tree = Json::parse(text);
    const std::optional<CachedWorkspaceState> expected =
        tree.ok() ? CachedWorkspaceState::fromJson(tree.document, clock) : std::nullopt;
    // Checks the reference against the table first, so a row with a wrong expectation fails here
    // and not as a difference between the readers.
    QCOMPARE(bool(expected), loads);
    const std::optional<CachedWorkspaceState> read = CachedWorkspaceState::fromEncodedJson(text, clock);
    QCOMPARE(bool(read), loads);
    if (read)
        QCOMPARE(read->toEncodedJson(), expected->toEncodedJson());

    if (text.isEmpty())
        return; // nothing to map
    QTemporaryFile written;
    QVERIFY(written.open());
    QCOMPARE(written.write(text), text.size());
    // The mapping goes through a second file handle, so the bytes must have left this one's buffer
    // before then.
    QVERIFY(written.flush());
    QFile file(written.fileName());
    // Opening for reading only is what makes the mapped pages read-only. QTemporaryFile opens its
    // own handle for writing too, so that one would not do.
    QVERIFY(file.open(QIODevice::ReadOnly));
    uchar *const pages = file.map(0, text.size());
    QVERIFY(pages);
    const std::optional<CachedWorkspaceState> mapped = CachedWorkspaceState::fromEncodedText(
        QByteArrayView(reinterpret_cast<const char *>(pages), text.size()), clock);
    // Unmapped before the document is used: it must own all its data, and a string still pointing
    // into the pages would be caught when it is encoded below.
    QVERIFY(file.unmap(pages));
    QCOMPARE(bool(mapped), loads);
    if (mapped)
        QCOMPARE(mapped->toEncodedJson(), expected->toEncodedJson());
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TstCachedWorkspaceState)
#include "tst_cached_workspace_state.moc"
