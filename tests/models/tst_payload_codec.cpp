// Payload encoding of tasks, steps, lists, folders and the user: key order, defaults, strict
// types, silent fall-backs and byte-identical round trips of dates written elsewhere.
#include "core/manual_clock.h"
#include "models/payload_codec.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Pins the JSON form of tasks, lists, folders and the user by decoding hand-written texts,
// encoding objects built in code and comparing the results, often byte for byte. Test texts pass
// through parsed(), then a model's decoder, and in the round trips back through toPayloadText().
// Unusual input has three outcomes that the tests keep apart: missing or null values take
// defaults, some wrong values fall back silently, and others raise PayloadTypeError with the key.
// Expected local days and UTC hours rest on the process running in New York time.
rapidjson::Document parsed(const QByteArray &text)
{
    Json::ParseResult result = Json::parse(text);
    // Broken JSON here is a mistake in the test itself and not a result to check, so the whole
    // program aborts instead of failing one row.
    if (!result.ok())
        qFatal("bad test JSON: %s", qPrintable(result.error));
    // The document is a member of a local object, which a plain return would try to copy, and
    // rapidjson documents cannot be copied. The explicit move is therefore required.
    return std::move(result.document);
}

// rapidjson keeps members in the order in which they were added or parsed, so the list shows the
// order in which an encoder wrote its keys.
QStringList keysOf(const rapidjson::Value &object)
{
    QStringList keys;
    for (const auto &m : object.GetObject())
        keys.append(QString::fromUtf8(m.name.GetString()));
    return keys;
}

// The last argument counts microseconds: 09:30:15 in New York on 20 March is 13:30:15.000250 UTC.
// The value is computed during static initialisation, before main, so the time zone must be in
// effect when the process starts.
const DateTime kReadTime = DateTime::fromLocal(2025, 3, 20, 9, 30, 15, 250);
} // namespace
// Lets the enumeration be the type of a data column, as in listPayload_data(). The macro
// specialises a Qt template and belongs at global scope, which is why it stands after the unnamed
// namespace.
Q_DECLARE_METATYPE(ScenicThemeId)

class TstPayloadCodec : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void jsonStringsAreUtf8_data();
    void jsonStringsAreUtf8();
    void taskWritesEveryKeyInOrder();
    void taskRoundTripKeepsEveryField();
    void foreignTaskTextReadsAndWritesBackIdentically_data();
    void foreignTaskTextReadsAndWritesBackIdentically();
    void taskKeyOrderDoesNotMatter();
    void taskDefaults_data();
    void taskDefaults();
    void taskListIdFallback();
    void taskTypeErrors_data();
    void taskTypeErrors();
    void taskSilentFallbacks_data();
    void taskSilentFallbacks();
    void dismissalDayText_data();
    void dismissalDayText();
    void listPayload_data();
    void listPayload();
    void listTypeErrors_data();
    void listTypeErrors();
    void listRoundTrip();
    void folderPayload();
    void appUser_data();
    void appUser();
    void appUserRoundTrip();
};

void TstPayloadCodec::jsonStringsAreUtf8_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("utf8");
    QTest::addRow("empty") << QString() << QByteArray();
    // Quotes, backslashes and control characters need escapes in JSON text. The expected bytes are
    // those of the value in memory, which holds them unescaped.
    QTest::addRow("ascii with controls") << u"a\"b\\c\n\u0001"_s << QByteArray("a\"b\\c\n\x01");
    QTest::addRow("two and three bytes") << u"é € 漢"_s << QByteArray("\xC3\xA9 \xE2\x82\xAC \xE6\xBC\xA2");
    // The pair D83C DF89 stands for one character, U+1F389, and takes four bytes. The two rows
    // below use its halves alone. The x after the last byte also ends the hex escape; a letter
    // from a to f in its place would be read as part of it.
    QTest::addRow("surrogate pair") << u"🎉x"_s << QByteArray("\xF0\x9F\x8E\x89x");
    // A lone surrogate cannot be encoded; it becomes the replacement character.
    QTest::addRow("lone high surrogate") << QString(QChar(0xD83C)) + u"x"_s << QByteArray("\xEF\xBF\xBDx");
    QTest::addRow("lone low surrogate at end")
        << u"x"_s + QString(QChar(0xDF89)) << QByteArray("x\xEF\xBF\xBD");
}

void TstPayloadCodec::jsonStringsAreUtf8()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, utf8);
    rapidjson::Document doc;
    // The allocator belongs to doc, so doc has to outlive the value.
    const rapidjson::Value value = Json::string(text, doc.GetAllocator());
    QCOMPARE(QByteArray(value.GetString(), value.GetStringLength()), utf8);
    const Json::ParseResult back = Json::parse(Json::toCompactText(value));
    QVERIFY(back.ok());
    // The expected text is decoded from the bytes and not taken from the input. A lone surrogate
    // has become U+FFFD by now and would no longer equal the string it came from.
    QCOMPARE(Json::toQString(back.document), QString::fromUtf8(utf8));
}

void TstPayloadCodec::taskWritesEveryKeyInOrder()
{
    rapidjson::Document doc;
    // Fields left unset here must still appear in the payload, with false, null, none, an empty
    // text or an empty array.
    const TodoTask bare({.id = u"t1"_s, .title = u"a"_s, .listId = u"smart_tasks"_s, .createdAt = kReadTime});
    const rapidjson::Value payload = bare.toPayloadJson(doc.GetAllocator());
    QCOMPARE(
        keysOf(payload),
        (QStringList {u"title"_s, u"listId"_s, u"createdAt"_s, u"isCompleted"_s, u"isImportant"_s,
                      u"inMyDay"_s, u"dueDate"_s, u"myDayDismissedOn"_s, u"completedAt"_s, u"reminderAt"_s,
                      u"reminderNotifiedAt"_s, u"repeatRule"_s, u"note"_s, u"steps"_s}));
    // The id travels beside the payload and not in it, which is why fromPayloadJson() takes it as
    // an argument.
    QVERIFY(!payload.HasMember("id"));
    // rapidjson's operator[] requires the member to exist. The key comparison above returns from
    // the test on a missing key, so this loop is not reached then.
    for (const char *key : {"dueDate", "myDayDismissedOn", "completedAt", "reminderAt", "reminderNotifiedAt"})
        QVERIFY2(payload[key].IsNull(), key);

    const TodoTask back = TodoTask::fromPayloadJson(u"t1"_s, payload);
    QVERIFY(!back.reminderAt());
    QVERIFY(!back.reminderNotifiedAt());
    // The whole text is compared to fix the spelling of the values too. The 250 microseconds of
    // kReadTime are less than a millisecond, so its fraction needs six digits, .000250.
    QCOMPARE(
        QString::fromUtf8(toPayloadText(bare)),
        uR"({"title":"a","listId":"smart_tasks","createdAt":"2025-03-20T13:30:15.000250Z","isCompleted":false,)"
        uR"("isImportant":false,"inMyDay":false,"dueDate":null,"myDayDismissedOn":null,"completedAt":null,)"
        uR"("reminderAt":null,"reminderNotifiedAt":null,"repeatRule":"none","note":"","steps":[]})"_s);
}

void TstPayloadCodec::taskRoundTripKeepsEveryField()
{
    // The task's fields get values other than their defaults, so one that is lost on the way shows
    // up. The title mixes multi-byte characters, quotes, a surrogate pair and a tab. The added
    // microsecond makes the fraction of createdAt .000251, which would vanish if dates were cut to
    // milliseconds.
    const TodoTask task({.id = u"t_1"_s,
                         .title = u"Grüße «quoted» \"x\" 🎉\t"_s,
                         .listId = u"l_9"_s,
                         .createdAt = kReadTime.addMicros(1),
                         .isCompleted = true,
                         .isImportant = true,
                         .inMyDay = true,
                         .dueDate = DateTime::fromLocal(2025, 7, 1),
                         .myDayDismissedOn = DateTime::fromLocal(2025, 3, 9),
                         .completedAt = kReadTime.addSecs(90),
                         .reminderAt = DateTime::fromLocal(2025, 6, 30, 18, 45),
                         .reminderNotifiedAt = DateTime::fromLocal(2025, 6, 30, 18, 45),
                         .repeatRule = RepeatRule::weekdays,
                         .note = u"line 1\nline 2"_s,
                         .steps = {TaskStep(u"s1"_s, u"one"_s, true), TaskStep(u"s2"_s, u"two"_s)}});
    const QByteArray text = toPayloadText(task);
    const rapidjson::Document doc = parsed(text);
    // The id is passed in again because the text does not carry it.
    const TodoTask back = TodoTask::fromPayloadJson(u"t_1"_s, doc);

    QCOMPARE(back.id(), u"t_1"_s);
    QCOMPARE(back.title(), task.title());
    QCOMPARE(back.listId(), task.listId());
    QCOMPARE(back.createdAt(), task.createdAt());
    QVERIFY(back.isCompleted() && back.isImportant() && back.inMyDay());
    QCOMPARE(back.dueDate(), task.dueDate());
    QCOMPARE(back.myDayDismissedOn(), task.myDayDismissedOn());
    QCOMPARE(back.completedAt(), task.completedAt());
    QCOMPARE(back.reminderAt(), task.reminderAt());
    QCOMPARE(back.reminderNotifiedAt(), task.reminderNotifiedAt());
    QCOMPARE(back.repeatRule(), RepeatRule::weekdays);
    QCOMPARE(back.note(), task.note());
    // QCOMPARE returns on a mismatch, so the at() calls below stay within the list.
    QCOMPARE(back.steps().size(), 2);
    QCOMPARE(back.steps().at(0).id(), u"s1"_s);
    QCOMPARE(back.steps().at(0).title(), u"one"_s);
    QVERIFY(back.steps().at(0).isCompleted());
    QVERIFY(!back.steps().at(1).isCompleted());
    // The lower-case title is not among the payload keys, so the decoded task has to derive it
    // again from the title.
    QCOMPARE(back.titleLower(), task.titleLower());
    // Encoding the decoded task once more also covers differences that the getters above would not
    // show, such as key order or date format.
    QCOMPARE(toPayloadText(back), text);
}

void TstPayloadCodec::foreignTaskTextReadsAndWritesBackIdentically_data()
{
    QTest::addColumn<QByteArray>("text");
    // The due date is midnight of 9 January in New York, 05:00 UTC in winter; the summer row below
    // has 04:00 UTC for the same reason. The dismissal day stays a bare date. Fractions such as
    // .678901 and .000001 need six digits, while .000 must keep its three.
    QTest::addRow("microsecond dates") << QByteArray(
        R"({"title":"Ship","listId":"l1","createdAt":"2025-01-02T03:04:05.678901Z","isCompleted":true,)"
        R"("isImportant":false,"inMyDay":true,"dueDate":"2025-01-09T05:00:00.000Z",)"
        R"("myDayDismissedOn":"2025-01-03","completedAt":"2025-01-05T10:00:00.000001Z",)"
        R"("reminderAt":"2025-01-08T14:30:00.000Z","reminderNotifiedAt":"2025-01-08T14:30:00.000Z",)"
        R"("repeatRule":"monthly","note":"n","steps":[{"id":"s1","title":"x","isCompleted":true}]})");
    QTest::addRow("millisecond dates, summer") << QByteArray(
        R"({"title":"","listId":"smart_tasks","createdAt":"2025-07-02T03:04:05.678Z","isCompleted":false,)"
        R"("isImportant":true,"inMyDay":false,"dueDate":"2025-07-09T04:00:00.000Z",)"
        R"("myDayDismissedOn":null,"completedAt":null,"reminderAt":"2025-07-08T14:30:00.999Z",)"
        R"("reminderNotifiedAt":null,"repeatRule":"none","note":"","steps":[]})");
}

// Identical bytes demand that the row texts use the encoder's own form: its key order, no spaces,
// nulls written out and dates in UTC with Z. A text that is valid but written differently would
// decode and still fail here.
void TstPayloadCodec::foreignTaskTextReadsAndWritesBackIdentically()
{
    QFETCH(QByteArray, text);
    const TodoTask task = TodoTask::fromPayloadJson(u"t1"_s, parsed(text));
    QCOMPARE(toPayloadText(task), text);
}

void TstPayloadCodec::taskKeyOrderDoesNotMatter()
{
    const QByteArray written =
        R"({"title":"Ship","listId":"l1","createdAt":"2025-01-02T03:04:05.678901Z","isCompleted":true,)"
        R"("isImportant":false,"inMyDay":true,"dueDate":"2025-01-09T05:00:00.000Z","myDayDismissedOn":"2025-01-03",)"
        R"("completedAt":null,"reminderAt":"2025-01-08T14:30:00.000Z","reminderNotifiedAt":null,)"
        R"("repeatRule":"daily","note":"n","steps":[{"id":"s1","title":"x","isCompleted":true}]})";
    // This text leaves out isImportant, completedAt and reminderNotifiedAt and adds the unknown
    // key extra. Encoding fills in false and two nulls and drops extra, which gives exactly the
    // ordered text above.
    const QByteArray shuffled =
        R"({"steps":[{"isCompleted":true,"title":"x","id":"s1"}],"note":"n","repeatRule":"daily","extra":1,)"
        R"("reminderAt":"2025-01-08T14:30:00.000Z","myDayDismissedOn":"2025-01-03","dueDate":"2025-01-09T05:00:00.000Z",)"
        R"("inMyDay":true,"isCompleted":true,"createdAt":"2025-01-02T03:04:05.678901Z","listId":"l1","title":"Ship"})";
    const TodoTask task = TodoTask::fromPayloadJson(u"t1"_s, parsed(shuffled));
    QCOMPARE(toPayloadText(task), written);
}

void TstPayloadCodec::taskDefaults_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addRow("empty object") << QByteArray("{}");
    // An explicit null has to act like a missing key, for the texts and flags as well as for the
    // dates.
    QTest::addRow("all null") << QByteArray(
        R"({"title":null,"listId":null,"createdAt":null,"isCompleted":null,"isImportant":null,)"
        R"("inMyDay":null,"dueDate":null,"myDayDismissedOn":null,"completedAt":null,"reminderAt":null,)"
        R"("reminderNotifiedAt":null,"repeatRule":null,"note":null,"steps":null})");
    // Names are matched with case, so Weekly is unknown and gives the rule none. It is a string
    // all the same and raises no type error; the number 2 in taskTypeErrors_data() does.
    QTest::addRow("unknown keys and repeat name") << QByteArray(R"({"extra":[1,2],"repeatRule":"Weekly"})");
}

void TstPayloadCodec::taskDefaults()
{
    QFETCH(QByteArray, text);
    // createdAt defaults to the time of reading. A clock that stands at kReadTime makes that
    // default a fixed value to compare with.
    const ManualClock clock(kReadTime);
    const TodoTask task = TodoTask::fromPayloadJson(u"t1"_s, parsed(text), std::nullopt, clock);
    QCOMPARE(task.id(), u"t1"_s);
    // QCOMPARE treats a null and an empty QString as equal, so this does not tell the two apart.
    QCOMPARE(task.title(), QString());
    QCOMPARE(task.listId(), u"smart_tasks"_s);
    QCOMPARE(task.createdAt(), kReadTime);
    QVERIFY(!task.isCompleted() && !task.isImportant() && !task.inMyDay());
    QVERIFY(!task.dueDate() && !task.myDayDismissedOn() && !task.completedAt());
    QVERIFY(!task.reminderAt() && !task.reminderNotifiedAt());
    QCOMPARE(task.repeatRule(), RepeatRule::none);
    QCOMPARE(task.note(), QString());
    QVERIFY(task.steps().isEmpty());
}

// The list id is looked for in three places in turn: the payload, the id given by the caller, and
// the built-in smart_tasks. A payload with l2 therefore wins over the caller's l1.
void TstPayloadCodec::taskListIdFallback()
{
    const rapidjson::Document noList = parsed(R"({"title":"a"})");
    QCOMPARE(TodoTask::fromPayloadJson(u"t"_s, noList, u"l1"_s).listId(), u"l1"_s);
    QCOMPARE(TodoTask::fromPayloadJson(u"t"_s, noList).listId(), u"smart_tasks"_s);
    const rapidjson::Document withList = parsed(R"({"listId":"l2"})");
    QCOMPARE(TodoTask::fromPayloadJson(u"t"_s, withList, u"l1"_s).listId(), u"l2"_s);
}

void TstPayloadCodec::taskTypeErrors_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("key");
    // A null key marks an error about the payload as a whole, where there is no member to name.
    QTest::addRow("not an object") << QByteArray("[]") << QString();
    QTest::addRow("text payload") << QByteArray(R"("title")") << QString();
    QTest::addRow("number title") << QByteArray(R"({"title":5})") << u"title"_s;
    QTest::addRow("number listId") << QByteArray(R"({"listId":1})") << u"listId"_s;
    QTest::addRow("text isCompleted") << QByteArray(R"({"isCompleted":"true"})") << u"isCompleted"_s;
    QTest::addRow("number isImportant") << QByteArray(R"({"isImportant":1})") << u"isImportant"_s;
    QTest::addRow("object inMyDay") << QByteArray(R"({"inMyDay":{}})") << u"inMyDay"_s;
    QTest::addRow("number repeatRule") << QByteArray(R"({"repeatRule":2})") << u"repeatRule"_s;
    QTest::addRow("number note") << QByteArray(R"({"note":3})") << u"note"_s;
    // Errors inside steps carry a path with an index from zero. The first step is valid, so the
    // index has to be 1 and shows that positions are really counted.
    QTest::addRow("number step id") << QByteArray(R"({"steps":[{"id":"s1"},{"id":7}]})") << u"steps[1].id"_s;
    QTest::addRow("text step isCompleted")
        << QByteArray(R"({"steps":[{"isCompleted":"yes"}]})") << u"steps[0].isCompleted"_s;
}

void TstPayloadCodec::taskTypeErrors()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, key);
    try {
        TodoTask::fromPayloadJson(u"t1"_s, parsed(text));
        // Reached when nothing was thrown. QFAIL records the failure and returns, so a row cannot
        // pass by decoding quietly.
        QFAIL("decoding should fail");
    } catch (const PayloadTypeError &error) {
        QCOMPARE(error.key(), key);
        // The message has to name the key too, since it may be all that a log shows. An empty key
        // is contained in any text, so the whole-payload rows pass this check whatever the message
        // says.
        QVERIFY(QByteArray(error.what()).contains(key.toUtf8()));
    }
}

void TstPayloadCodec::taskSilentFallbacks_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("stepCount");
    // Dates are lenient where texts and flags are strict: a value of the wrong type counts as no
    // date and raises nothing. The day 20250309 is refused because it is a number and not a
    // string.
    QTest::addRow("dates of wrong types") << QByteArray(
        R"({"createdAt":5,"dueDate":true,"completedAt":{},"reminderAt":[],"myDayDismissedOn":20250309})")
                                          << 0;
    QTest::addRow("unparsable dates") << QByteArray(
        R"({"createdAt":"","dueDate":"soon","reminderNotifiedAt":"2025-02-30","myDayDismissedOn":"x"})")
                                      << 0;
    QTest::addRow("steps a text") << QByteArray(R"({"steps":"s1"})") << 0;
    QTest::addRow("steps an object") << QByteArray(R"({"steps":{"id":"s1"}})") << 0;
    // Elements of steps that are not objects are dropped, so one step is left of three. A wrong
    // type inside a step object raises an error instead, as taskTypeErrors_data() shows.
    QTest::addRow("step, number, text") << QByteArray(R"({"steps":[{"id":"s1","title":"a"},3,"b"]})") << 1;
    // The null is dropped but the empty object stays, as a step made of defaults.
    QTest::addRow("empty step object") << QByteArray(R"({"steps":[null,{}]})") << 1;
}

void TstPayloadCodec::taskSilentFallbacks()
{
    QFETCH(QByteArray, text);
    QFETCH(int, stepCount);
    const ManualClock clock(kReadTime);
    const TodoTask task = TodoTask::fromPayloadJson(u"t1"_s, parsed(text), std::nullopt, clock);
    // In these rows createdAt is missing, of the wrong type or empty, and all of them end at the
    // clock's time. The other dates have no such default and stay unset.
    QCOMPARE(task.createdAt(), kReadTime);
    QVERIFY(!task.dueDate() && !task.completedAt() && !task.reminderAt() && !task.reminderNotifiedAt());
    QVERIFY(!task.myDayDismissedOn());
    QCOMPARE(task.steps().size(), stepCount);
    for (const TaskStep &step : task.steps())
        QVERIFY(!step.isCompleted());
}

void TstPayloadCodec::dismissalDayText_data()
{
    // The column holds a JSON value with its own quotes, because the test pastes it between the
    // key and the closing brace.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("writtenBack");
    QTest::addRow("calendar date") << QByteArray(R"("2025-03-09")") << u"2025-03-09"_s;
    // 01:30 UTC on the 10th is the evening of the 9th in New York.
    QTest::addRow("utc instant") << QByteArray(R"("2025-03-10T01:30:00Z")") << u"2025-03-09"_s;
    // A null writtenBack means that the text is no date. The test then expects the task to have no
    // dismissal day and the payload to hold null.
    QTest::addRow("dotted") << QByteArray(R"("09.03.2025")") << QString();
    // The year must be padded to four digits again on writing, or the text would not read back.
    QTest::addRow("year 7") << QByteArray(R"("0007-01-05")") << u"0007-01-05"_s;
}

void TstPayloadCodec::dismissalDayText()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, writtenBack);
    // The decoder reads from a temporary document that is gone after this statement, so the task
    // has to hold its own data from here on.
    const TodoTask task = TodoTask::fromPayloadJson(u"t1"_s, parsed("{\"myDayDismissedOn\":" + value + "}"));
    QCOMPARE(task.myDayDismissedOn().has_value(), !writtenBack.isNull());
    rapidjson::Document doc;
    const rapidjson::Value payload = task.toPayloadJson(doc.GetAllocator());
    if (writtenBack.isNull()) {
        QVERIFY(payload["myDayDismissedOn"].IsNull());
    } else {
        // Whatever time the text carried, the stored value is the start of the local day, and just
        // that day is written back.
        QCOMPARE(task.myDayDismissedOn()->localTime(), QTime(0, 0));
        QCOMPARE(Json::toQString(payload["myDayDismissedOn"]), writtenBack);
    }
}

void TstPayloadCodec::listPayload_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("folderId"); // null: top level
    QTest::addColumn<ScenicThemeId>("theme");
    QTest::addColumn<quint32>("accent");

    const quint32 defaultAccent = 0xFF4B63B8;
    // groupId is a second name for folderId on reading. The encoder writes folderId, as
    // listRoundTrip() shows.
    QTest::addRow("only groupId") << QByteArray(R"({"groupId":"f1"})") << u"Untitled List"_s << u"f1"_s
                                  << ScenicThemeId::savanna << defaultAccent;
    QTest::addRow("folderId wins over groupId")
        << QByteArray(R"({"folderId":"f2","groupId":"f1"})") << u"Untitled List"_s << u"f2"_s
        << ScenicThemeId::savanna << defaultAccent;
    // A null folderId counts as missing here, so groupId still supplies the folder. Code that
    // merely tested for the key would put the list at the top level.
    QTest::addRow("null folderId, groupId")
        << QByteArray(R"({"folderId":null,"groupId":"f1"})") << u"Untitled List"_s << u"f1"_s
        << ScenicThemeId::savanna << defaultAccent;
    // 4284181718 is 0xFF5B6CD6. It is larger than 2147483647, so it does not fit a signed 32-bit
    // integer and must be read as a wider or unsigned number.
    QTest::addRow("full") << QByteArray(
        R"({"title":"Trips","folderId":null,"themeId":"oceanDusk","accentColorValue":4284181718})")
                          << u"Trips"_s << QString() << ScenicThemeId::oceanDusk << quint32(0xFF5B6CD6);
    // An accent of the wrong type falls back to the default colour without an error, unlike the
    // title, folder and theme keys in listTypeErrors_data().
    QTest::addRow("accent as text") << QByteArray(R"({"accentColorValue":"0xFF000000"})")
                                    << u"Untitled List"_s << QString() << ScenicThemeId::savanna
                                    << defaultAccent;
    QTest::addRow("accent as fraction")
        << QByteArray(R"({"accentColorValue":4284181718.5})") << u"Untitled List"_s << QString()
        << ScenicThemeId::savanna << defaultAccent;
    // A negative number is taken as the same 32 bits without a sign: -1 plus 4294967296 is
    // 4294967295, or 0xFFFFFFFF.
    QTest::addRow("accent signed 32-bit") << QByteArray(R"({"accentColorValue":-1})") << u"Untitled List"_s
                                          << QString() << ScenicThemeId::savanna << quint32(0xFFFFFFFF);
    // An unknown theme name gives savanna, while a number in its place raises an error.
    QTest::addRow("theme differing in case") << QByteArray(R"({"themeId":"OceanDusk"})") << u"Untitled List"_s
                                             << QString() << ScenicThemeId::savanna << defaultAccent;
}

void TstPayloadCodec::listPayload()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, title);
    QFETCH(QString, folderId);
    QFETCH(ScenicThemeId, theme);
    QFETCH(quint32, accent);
    const TodoList list = TodoList::fromPayloadJson(u"l1"_s, parsed(text));
    QCOMPARE(list.id(), u"l1"_s);
    QCOMPARE(list.title(), title);
    // Presence is compared on its own so that the dereference below happens only when the list has
    // a folder. A null folderId in the row stands for none, which an empty string would not.
    QCOMPARE(list.folderId().has_value(), !folderId.isNull());
    if (!folderId.isNull())
        QCOMPARE(*list.folderId(), folderId);
    QCOMPARE(list.themeId(), theme);
    QCOMPARE(list.accentColor(), accent);
    // The payload has no key for the smart type or the icon, so a decoded list has no smart type
    // and shows the bulleted list icon.
    QVERIFY(!list.smartType());
    QCOMPARE(list.icon(), ListIcon::bulletedList);
}

void TstPayloadCodec::listTypeErrors_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("key");
    QTest::addRow("number title") << QByteArray(R"({"title":1})") << u"title"_s;
    QTest::addRow("number folderId") << QByteArray(R"({"folderId":1})") << u"folderId"_s;
    // With no folderId in the payload groupId is the one that is read, and the error names the key
    // that was actually there.
    QTest::addRow("number groupId") << QByteArray(R"({"groupId":1})") << u"groupId"_s;
    QTest::addRow("number themeId") << QByteArray(R"({"themeId":3})") << u"themeId"_s;
    QTest::addRow("array payload") << QByteArray("[1]") << QString();
}

void TstPayloadCodec::listTypeErrors()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, key);
    try {
        TodoList::fromPayloadJson(u"l1"_s, parsed(text));
        QFAIL("decoding should fail");
    } catch (const PayloadTypeError &error) {
        QCOMPARE(error.key(), key);
    }
}

void TstPayloadCodec::listRoundTrip()
{
    // The colour 0xFF0284C7 is written as the decimal number 4278355143, since JSON has no
    // hexadecimal form.
    const TodoList list({.id = u"l1"_s,
                         .title = u"Books"_s,
                         .themeId = ScenicThemeId::minimalSlate,
                         .folderId = u"f1"_s,
                         .accentColor = 0xFF0284C7});
    const QByteArray text = toPayloadText(list);
    QCOMPARE(
        text,
        QByteArray(
            R"({"title":"Books","folderId":"f1","themeId":"minimalSlate","accentColorValue":4278355143})"));
    const TodoList back = TodoList::fromPayloadJson(u"l1"_s, parsed(text));
    QCOMPARE(toPayloadText(back), text);
    // Taking a list out of its folder has its own flag, and the other fields stay as they were.
    // The key is then written as null and not left out.
    const TodoList topLevel = list.copyWith({.clearFolderId = true});
    QCOMPARE(
        toPayloadText(topLevel),
        QByteArray(
            R"({"title":"Books","folderId":null,"themeId":"minimalSlate","accentColorValue":4278355143})"));
}

void TstPayloadCodec::folderPayload()
{
    // An empty object is a usable folder with a default title, and it starts expanded, so a
    // missing flag must not read as false.
    const TodoFolder empty = TodoFolder::fromPayloadJson(u"f1"_s, parsed("{}"));
    QCOMPARE(empty.id(), u"f1"_s);
    QCOMPARE(empty.title(), u"Folder"_s);
    QVERIFY(empty.isExpanded());

    // The flag is false here because true is the default and would hide a flag that was lost in
    // the round trip.
    const TodoFolder folder(u"f2"_s, u"Work"_s, false);
    QCOMPARE(toPayloadText(folder), QByteArray(R"({"title":"Work","isExpanded":false})"));
    const TodoFolder back = TodoFolder::fromPayloadJson(u"f2"_s, parsed(toPayloadText(folder)));
    QCOMPARE(back.title(), u"Work"_s);
    QVERIFY(!back.isExpanded());

    QVERIFY_THROWS_EXCEPTION(PayloadTypeError,
                             TodoFolder::fromPayloadJson(u"f"_s, parsed(R"({"isExpanded":"no"})")));
    QVERIFY_THROWS_EXCEPTION(PayloadTypeError,
                             TodoFolder::fromPayloadJson(u"f"_s, parsed(R"({"title":false})")));
    // null is valid JSON but no object. It is refused as a whole, although a null member inside a
    // payload would just take its default.
    QVERIFY_THROWS_EXCEPTION(PayloadTypeError, TodoFolder::fromPayloadJson(u"f"_s, parsed("null")));
}

// Decoding a user can end in three ways: a user, no user, or a type error. The hasUser and
// typeError columns select the one that a row expects.
void TstPayloadCodec::appUser_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("hasUser");
    QTest::addColumn<bool>("typeError");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    // The id is trimmed before it is used. A missing name and e-mail do not prevent a user.
    QTest::addRow("trimmed id, no name or email")
        << QByteArray(R"({"id":"  u1 "})") << true << false << u"u1"_s << QString();
    // The stored name keeps its spaces; displayName() trims it later for show.
    QTest::addRow("name kept untrimmed") << QByteArray(R"({"id":"u1","name":" Ann ","email":"a@b.c"})")
                                         << true << false << u"u1"_s << u" Ann "_s;
    // An id of spaces is empty once trimmed and gives no user, just like a missing or null id. The
    // name does not make up for it.
    QTest::addRow("blank id") << QByteArray(R"({"id":"   ","name":"Ann"})") << false << false << QString()
                              << QString();
    QTest::addRow("missing id") << QByteArray(R"({"name":"Ann"})") << false << false << QString()
                                << QString();
    QTest::addRow("null id") << QByteArray(R"({"id":null})") << false << false << QString() << QString();
    // A value that is not an object means no user here, whereas tasks, lists and folders raise an
    // error for it.
    QTest::addRow("not an object") << QByteArray(R"(["u1"])") << false << false << QString() << QString();
    QTest::addRow("text") << QByteArray(R"("u1")") << false << false << QString() << QString();
    QTest::addRow("number id") << QByteArray(R"({"id":5})") << false << true << QString() << QString();
    // A valid id is not enough: a name or e-mail of the wrong type still raises an error.
    QTest::addRow("number name") << QByteArray(R"({"id":"u1","name":5})") << false << true << QString()
                                 << QString();
    QTest::addRow("bool email") << QByteArray(R"({"id":"u1","email":true})") << false << true << QString()
                                << QString();
}

void TstPayloadCodec::appUser()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, hasUser);
    QFETCH(bool, typeError);
    QFETCH(QString, id);
    QFETCH(QString, name);
    const rapidjson::Document doc = parsed(text);
    // Rows with a type error end here, because the call below would throw the same error again
    // with nothing to catch it.
    if (typeError) {
        QVERIFY_THROWS_EXCEPTION(PayloadTypeError, AppUser::fromJson(doc));
        return;
    }
    const std::optional<AppUser> user = AppUser::fromJson(doc);
    QCOMPARE(user.has_value(), hasUser);
    if (user) {
        QCOMPARE(user->id(), id);
        QCOMPARE(user->name(), name);
    }
}

void TstPayloadCodec::appUserRoundTrip()
{
    rapidjson::Document doc;
    const AppUser user(u"u1"_s, u"Ann Lee"_s, u"ann@example.com"_s);
    // The JSON value uses memory from doc's allocator, so doc must stay alive until the last use
    // of it. Unlike the other payloads, this one contains the id.
    const rapidjson::Value json = user.toJson(doc.GetAllocator());
    QCOMPARE(Json::toCompactText(json),
             QByteArray(R"({"id":"u1","name":"Ann Lee","email":"ann@example.com"})"));
    const std::optional<AppUser> back = AppUser::fromJson(json);
    QVERIFY(back);
    // The e-mail is compared here because appUser() checks just the id and the name.
    QCOMPARE(back->email(), user.email());
    QCOMPARE(back->name(), user.name());
}

// Provides a main() with a QCoreApplication, so the tests run without a display. The class is
// declared in a .cpp file, so its generated meta-object code has to be included after it, as the
// next line does.
QTEST_GUILESS_MAIN(TstPayloadCodec)
#include "tst_payload_codec.moc"
