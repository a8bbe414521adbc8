// Texts from users and servers full of markup, shown by the whole app in a real offscreen window:
// every text item shows them literally (plain text), so an <img> pointing at a loopback server
// makes no request there, and <font> restyles nothing. Also a title of one unbroken 60,000-
// character word (about what the backend's payload limit lets through) opens its detail pane, and
// the note field stops at that limit with a message.
#include "models/json.h"
#include "qml/components/shown_text.h"
#include "services/todo_repository.h"
#include "state/todo_controller_test_access.h"
#include "view_fixture.h"

#include <QQuickItem>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextOption>

#include <rapidjson/document.h>

using namespace Qt::StringLiterals;
using velkin::test::ViewFixture;

namespace {

// Counts every connection made to it; answers none.
class CountingServer
{
public:
    CountingServer()
    {
        QObject::connect(&_server, &QTcpServer::newConnection, &_server, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                ++connections;
                socket->abort();
                socket->deleteLater();
            }
        });
    }
    bool listen() { return _server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return _server.serverPort(); }
    int connections = 0;

private:
    QTcpServer _server;
};

void collectTexts(QQuickItem *item, QList<QQuickItem *> &into)
{
    if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit"))
        into.append(item);
    for (QQuickItem *child : item->childItems())
        collectTexts(child, into);
}

// Text.PlainText and TextEdit.PlainText.
constexpr int kPlainText = 0;

} // namespace

class TstHostileTextView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void markupIsShownLiterally();
    void boundsShownText_data();
    void boundsShownText();
    void longUnbrokenTitleOpens();
    void noteStopsAtTheBackendLimit();
};

void TstHostileTextView::markupIsShownLiterally()
{
    CountingServer server;
    QVERIFY(server.listen());
    const QString pixel = u"<img src=\"http://127.0.0.1:%1/p.png\">"_s.arg(server.port());
    const auto hostile = [&pixel](const QString &what) {
        return pixel + u"<font size=7><b>"_s + what + u"</b></font>"_s;
    };

    ViewFixture f;
    TodoController &c = *f.controller;
    TodoControllerTestAccess::signInWithoutRepository(
        c, AppUser(u"u1"_s, hostile(u"Name"_s), hostile(u"mail"_s)));
    QQuickWindow *window = f.loadMain();
    QVERIFY(window);
    window->setProperty("themeAnimationDuration", 0);

    const DateTime now = f.clock.now();
    TodoTask::Fields fields {.id = u"t1"_s,
                             .title = hostile(u"Task"_s),
                             .listId = u"l1"_s,
                             .createdAt = now,
                             .note = hostile(u"Note"_s),
                             .steps = {TaskStep(u"s1"_s, hostile(u"Step"_s))}};
    TodoControllerTestAccess::setWorkspace(
        c, {TodoFolder(u"f1"_s, hostile(u"Folder"_s), true)},
        {TodoList({.id = u"l1"_s, .title = hostile(u"List"_s), .folderId = u"f1"_s})},
        {TodoTask(std::move(fields))});
    TodoControllerTestAccess::setSyncStatus(c, hostile(u"Server says"_s));
    c.selectList(u"l1"_s);
    c.selectTask(u"t1"_s);
    c.notifyListeners();
    f.settle();
    // List views make their delegates at their next polish; wait until the step row is there.
    (void)QTest::qWaitFor([&] { return f.findItem(u"step_s1"_s) != nullptr; });
    f.settle();

    QList<QQuickItem *> texts;
    collectTexts(window->contentItem(), texts);
    QStringList shown;
    for (QQuickItem *text : std::as_const(texts)) {
        const QString value = text->property("text").toString();
        if (!value.contains(u'<'))
            continue;
        QVERIFY2(text->property("textFormat").toInt() == kPlainText,
                 qPrintable(u"%1 shows \"%2\" as markup"_s.arg(
                     QString::fromLatin1(text->metaObject()->className()), value.left(60))));
        if (text->isVisible())
            shown << value;
    }
    // Each of them reached the screen, whole and literal.
    for (const QString &what : {u"Task"_s, u"Step"_s, u"Note"_s, u"List"_s, u"Folder"_s, u"Name"_s})
        QVERIFY2(shown.contains(hostile(what)), qPrintable(what));

    // An image request would go out while the scene is built and drawn; give it the chance.
    window->grabWindow();
    QTest::qWait(200);
    QCOMPARE(server.connections, 0);
}

void TstHostileTextView::boundsShownText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    QTest::addRow("short") << u"Milk"_s << u"Milk"_s;
    QTest::addRow("exactly at the bound") << QString(5, u'a') << QString(5, u'a');
    QTest::addRow("one over") << QString(6, u'a') << QString(5, u'a') + QChar(0x2026);
    QTest::addRow("never half a surrogate pair") << u"abcd"_s + emoji + u"z"_s << u"abcd"_s + QChar(0x2026);
}

void TstHostileTextView::boundsShownText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(shown::bounded(text, 5), shown);
}

void TstHostileTextView::longUnbrokenTitleOpens()
{
    ViewFixture f;
    TodoController &c = *f.controller;
    TodoControllerTestAccess::signInWithoutRepository(c, AppUser(u"u1"_s, u"Ana"_s, u"ana@example.org"_s));
    QQuickWindow *window = f.loadMain();
    QVERIFY(window);

    const QString word(60'000, u'w');
    TodoControllerTestAccess::setWorkspace(
        c, {}, {TodoList({.id = u"l1"_s, .title = u"Work"_s})},
        {TodoTask(
            {.id = u"t1"_s, .title = word, .listId = u"l1"_s, .createdAt = f.clock.now(), .note = word})});
    c.selectList(u"l1"_s);
    c.selectTask(u"t1"_s);
    c.notifyListeners();
    f.settle();

    // Rows and labels lay out a bounded part of it; only the editing fields hold it whole.
    QList<QQuickItem *> texts;
    collectTexts(window->contentItem(), texts);
    for (QQuickItem *text : std::as_const(texts)) {
        if (text->inherits("QQuickText"))
            QVERIFY(text->property("text").toString().size() <= shown::maxShownChars + 1);
    }
    // Long unbroken runs wrap anywhere: word wrap would search the whole run for a break on
    // every line (seconds for this title, minutes for a longer one).
    QQuickItem *title = f.findItem(u"detailTitleField"_s);
    QVERIFY(title);
    QCOMPARE(title->property("text").toString(), word);
    QCOMPARE(title->property("wrapMode").toInt(), int(QTextOption::WrapAnywhere));
    QQuickItem *note = f.findItem(u"detailNoteField"_s);
    QVERIFY(note);
    QCOMPARE(note->property("wrapMode").toInt(), int(QTextOption::WrapAnywhere));
}

void TstHostileTextView::noteStopsAtTheBackendLimit()
{
    ViewFixture f;
    TodoController &c = *f.controller;
    TodoControllerTestAccess::signInWithoutRepository(c, AppUser(u"u1"_s, u"Ana"_s, u"ana@example.org"_s));
    QQuickWindow *window = f.loadMain();
    QVERIFY(window);

    // A note that brings the task's payload to exactly the limit, in UTF-8 bytes.
    TodoTask::Fields fields {
        .id = u"t1"_s, .title = u"Diary"_s, .listId = u"l1"_s, .createdAt = f.clock.now()};
    const auto payloadBytes = [](const TodoTask &t) {
        rapidjson::Document document;
        return Json::toCompactText(t.toPayloadJson(document.GetAllocator())).size();
    };
    const qsizetype room = TodoRepository::maxValueBytes - payloadBytes(TodoTask(fields));
    fields.note = QString(room / 2, QChar(0x00e9)); // two bytes each in UTF-8
    if (room % 2)
        fields.note += u'e';
    const QString fullNote = fields.note;
    QCOMPARE(payloadBytes(TodoTask(fields)), TodoRepository::maxValueBytes);
    TodoControllerTestAccess::setWorkspace(c, {}, {TodoList({.id = u"l1"_s, .title = u"Work"_s})},
                                           {TodoTask(std::move(fields))});
    c.selectList(u"l1"_s);
    c.selectTask(u"t1"_s);
    c.notifyListeners();
    f.settle();

    QQuickItem *note = f.findItem(u"detailNoteField"_s);
    QVERIFY(note);
    note->forceActiveFocus();
    note->setProperty("cursorPosition", note->property("length"));
    QTest::keyClick(window, Qt::Key_X);
    f.settle();
    // Refused at the limit: the field and the task keep the note, and the pane says why.
    QCOMPARE(c.taskById(u"t1"_s)->note(), fullNote);
    QCOMPARE(note->property("text").toString(), fullNote);
    QQuickItem *message = f.findItem(u"detailNoteLimit"_s);
    QVERIFY(message);
    QVERIFY(message->property("text").toString().contains(u"65,536 bytes"_s));

    // Taking text away is always accepted.
    QTest::keyClick(window, Qt::Key_Backspace);
    f.settle();
    QCOMPARE(c.taskById(u"t1"_s)->note(), fullNote.chopped(1));
    QVERIFY(!message->isVisible());
}

QTEST_MAIN(TstHostileTextView)
#include "tst_hostile_text_view.moc"
