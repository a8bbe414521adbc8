// Export and import of the workspace through files: the demo workspace (with non-ASCII text and
// microsecond times) goes out as JSON and comes back whole as new local changes of the signed-in
// user; as iCalendar it is read by another program and comes back as new tasks in a new list.
#include "controller_fixture.h"
#include "services/icalendar.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace fixture;

namespace {

// Mixes characters that need care on the way out: JSON must escape the quotes and the backslash,
// iCalendar text also the comma-like separators such as the semicolon, and the emoji lies outside
// the 16-bit range, so QString holds it as a surrogate pair. It has no '|', which the Python
// reader test relies on when it splits its output at that character.
const QString kOddTitle = u"Čaj s medem — 茶 🍵 \"quoted\", semi;colon\\back"_s;

// The demo workspace with one more task that carries what an export must keep.
void fillDemo(TodoController &c)
{
    c.enterDemoMode();
    c.selectList(u"smart_tasks"_s);
    c.addTask(kOddTitle);
    // The new task is taken from the front of allTasks(), so this needs addTask() to put it first.
    // The Python reader test finds the same task again in the same way.
    const QString id = c.allTasks().first().id();
    c.updateTaskNote(id, u"Line one\nLine two, with ünïcode"_s);
    c.addTaskStep(id, u"Boil wáter"_s);
    c.addTaskStep(id, u"Steep, 3 min; stir"_s);
    // Only the first of the two steps is ticked, so an export that lost or swapped the step states
    // would show up as a difference.
    c.toggleTaskStep(id, c.taskById(id)->steps().first().id());
    c.toggleTaskImportant(id);
    // A plain day without a time; the Python reader test expects it back as 2026-01-09 with type
    // date.
    c.updateTaskDueDate(id, DateTime::fromLocal(2026, 1, 9));
}

// Turns a workspace into sorted "id=payload" strings, so two controllers can be compared whatever
// order they hold their records in. The id is part of the string, so equality also demands that
// ids survive. Smart lists are left out of the comparison.
QStringList payloads(const TodoController &c)
{
    QStringList out;
    for (const TodoFolder &f : c.folders())
        out << f.id() + u'=' + QString::fromUtf8(payloadText(f));
    for (const TodoList &l : c.lists()) {
        if (!l.isSmart())
            out << l.id() + u'=' + QString::fromUtf8(payloadText(l));
    }
    for (const TodoTask &t : c.allTasks())
        out << t.id() + u'=' + QString::fromUtf8(payloadText(t));
    out.sort();
    return out;
}

} // namespace

// The round-trip tests use two controllers: one in demo mode writes the file and a separate
// signed-in one reads it, so nothing can pass from one to the other except through the file.
class TstWorkspaceExport : public QObject
{
    Q_OBJECT

    // A time with a microsecond part, so every demo date carries one.
    ManualClock _clock {DateTime::fromMicrosSinceEpoch(1'767'225'600'123'457)};

    // Both clock slots get the address of the same member, so the controllers of one test share
    // one manual time. The member outlives them because they are locals of the test methods.
    std::unique_ptr<TodoController> controller()
    {
        ControllerServices services {&_clock, &_clock};
        return std::make_unique<TodoController>(std::move(services));
    }

private Q_SLOTS:
    void jsonExportOfTheDemoWorkspaceComesBackWhole()
    {
        auto demo = controller();
        fillDemo(*demo);
        bool hasMicros = false;
        // The clock's value leaves 457 when divided by 1000, a part that a format with
        // milliseconds would lose. Without this check the payload comparison below could pass on
        // data that never had such a part to lose.
        for (const TodoTask &t : demo->allTasks())
            hasMicros |= t.createdAt().microsSinceEpoch() % 1000 != 0;
        QVERIFY(hasMicros);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"velkin-export.json"_s);
        QVERIFY(demo->exportWorkspaceJson(path));
        // The message gives the bare file name, not the temporary directory.
        QCOMPARE(demo->backupMessage(), u"Exported 20 tasks and 9 lists to velkin-export.json."_s);

        auto signedIn = controller();
        TodoControllerTestAccess::signInWithRepository(*signedIn,
                                                       AppUser(u"u1"_s, u"Ada"_s, u"ada@example.com"_s));
        // Passed as a file URL here and as a plain path in the second import below, so both forms
        // are covered.
        QVERIFY(signedIn->importWorkspaceJson(QUrl::fromLocalFile(path)));
        QCOMPARE(signedIn->backupMessage(), u"Imported 20 tasks."_s);
        QCOMPARE(payloads(*signedIn), payloads(*demo));
        // Every record is a new change of this user's, to be written by the next flush.
        const PendingSyncQueue &q = signedIn->syncQueue();
        // The queue must hold as many created tasks and lists as the export message counted. The
        // two folders are queued as well, though neither message mentions them.
        QCOMPARE(q.createdLocallyTaskIds().size(), 20);
        QCOMPARE(q.createdLocallyListIds().size(), 9);
        QCOMPARE(q.createdLocallyFolderIds().size(), 2);

        // Importing the same file again brings nothing twice.
        QVERIFY(signedIn->importWorkspaceJson(path));
        // A repeated import still returns true: finding nothing new is a success with a count of
        // 0, not a refusal.
        QCOMPARE(signedIn->backupMessage(), u"Imported 0 tasks."_s);
        QCOMPARE(signedIn->allTasks().size(), 20);
    }

    // The rows fail for different reasons: JSON cut off in the middle, well-formed JSON without a
    // user object, and content with a user object offered while nobody is signed in. The last one
    // must ask for a sign-in instead of calling the file invalid.
    void importRefusesWhatIsNoExport_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("message");
        QTest::newRow("not JSON") << QByteArray("{\"tasks\": [") << true
                                  << u"bad.json is not a Velkin export."_s;
        QTest::newRow("no user") << QByteArray("{\"schemaVersion\":1,\"tasks\":[]}") << true
                                 << u"bad.json is not a Velkin export."_s;
        QTest::newRow("signed out") << QByteArray("{\"user\":{\"id\":\"u\",\"name\":\"\",\"email\":\"\"}}")
                                    << false << u"Sign in to import a workspace."_s;
    }

    void importRefusesWhatIsNoExport()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, signedIn);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QFile file(dir.filePath(u"bad.json"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes QFile's buffer, so the import reads the complete content from disk.
        file.close();
        auto c = controller();
        if (signedIn)
            TodoControllerTestAccess::signInWithRepository(*c, AppUser(u"u1"_s, u"Ada"_s, QString()));
        // Taken after the sign-in, so the comparison at the end sees only what the refused import
        // did, which must be nothing.
        const QString before = snapshot(*c);
        QVERIFY(!c->importWorkspaceJson(file.fileName()));
        QCOMPARE(c->backupMessage(), message);
        QCOMPARE(snapshot(*c), before);
    }

    void iCalendarExportComesBackAsANewList()
    {
        auto demo = controller();
        fillDemo(*demo);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"tasks.ics"_s);
        QVERIFY(demo->exportICalendar(path));

        auto signedIn = controller();
        TodoControllerTestAccess::signInWithRepository(*signedIn, AppUser(u"u1"_s, u"Ada"_s, QString()));
        QVERIFY(signedIn->importICalendar(path));
        // The new list is named after the file without its suffix: tasks.ics gives "tasks".
        QCOMPARE(signedIn->backupMessage(), u"Imported 20 tasks into the list \"tasks\"."_s);
        // The first task leads to the new list; the loop below then checks that the others carry
        // the same list id.
        const std::optional<TodoList> list = signedIn->listById(signedIn->allTasks().first().listId());
        QVERIFY(list && !list->isSmart());
        QCOMPARE(list->title(), u"tasks"_s);
        QCOMPARE(signedIn->syncQueue().createdLocallyTaskIds().size(), 20);
        QCOMPARE(signedIn->syncQueue().createdLocallyListIds().size(), 1);

        // Each task keeps what the format carries; ids are new.
        for (const TodoTask &original : demo->allTasks()) {
            // Ids differ after this import, so tasks are paired by title. That works only while
            // titles in the demo workspace are distinct, since the search stops at the first
            // match.
            const auto same = std::find_if(signedIn->allTasks().cbegin(), signedIn->allTasks().cend(),
                                           [&](const TodoTask &t) { return t.title() == original.title(); });
            QVERIFY2(same != signedIn->allTasks().cend(), qPrintable(original.title()));
            QVERIFY(same->id() != original.id());
            QCOMPARE(same->listId(), list->id());
            QCOMPARE(same->note(), original.note());
            // Comparing the sizes first keeps the index in the loop within both step lists,
            // because QCOMPARE leaves the test on a mismatch.
            QCOMPARE(same->steps().size(), original.steps().size());
            for (qsizetype i = 0; i < original.steps().size(); ++i) {
                QCOMPARE(same->steps()[i].title(), original.steps()[i].title());
                QCOMPARE(same->steps()[i].isCompleted(), original.steps()[i].isCompleted());
            }
            QCOMPARE(same->dueDate(), original.dueDate());
            QCOMPARE(same->isCompleted(), original.isCompleted());
            QCOMPARE(same->isImportant(), original.isImportant());
            QCOMPARE(same->inMyDay(), original.inMyDay());
            QCOMPARE(same->myDayDismissedOn(), original.myDayDismissedOn());
            // The format keeps whole seconds.
            QCOMPARE(same->createdAt().microsSinceEpoch() / 1'000'000,
                     original.createdAt().microsSinceEpoch() / 1'000'000);
        }
    }

    // Another program's reader: Python's icalendar package.
    void iCalendarExportIsReadByAnotherProgram()
    {
        // The package is Debian's, so Debian's interpreter has it even where another python3
        // comes first on the PATH.
        QString python;
        for (const QString &candidate :
             {u"/usr/bin/python3"_s, QStandardPaths::findExecutable(u"python3"_s)}) {
            // The checks run from cheap to costly: findExecutable() gives an empty string when it
            // finds nothing, and Python is started only for an executable file. Exit code 0 means
            // the import worked.
            if (!candidate.isEmpty() && QFileInfo(candidate).isExecutable()
                && QProcess::execute(candidate, {u"-c"_s, u"import icalendar"_s}) == 0) {
                python = candidate;
                break;
            }
        }
        if (python.isEmpty())
            QSKIP("python3-icalendar is not installed (scripts/install-deps.sh installs it)");
        auto demo = controller();
        fillDemo(*demo);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"tasks.ics"_s);
        QVERIFY(demo->exportICalendar(path));
        // Prints one line per task with nine fields joined by '|'. The description goes through
        // repr(), which writes its line breaks as a backslash and an n; otherwise one task would
        // spread over several lines and upset the line count.
        const QString script = uR"(
import sys, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
for todo in cal.walk('VTODO'):
    due = todo.get('DUE')
    cats = todo.get('CATEGORIES')
    cats = ','.join(str(c) for c in cats.cats) if cats is not None else ''
    print('|'.join([str(todo.get('UID')), str(todo.get('SUMMARY')), str(todo.get('STATUS')),
                    str(todo.get('PRIORITY', '')), due.dt.isoformat() if due is not None else '',
                    type(due.dt).__name__ if due is not None else '', cats,
                    str(todo.get('X-VELKIN-MY-DAY')), repr(str(todo.get('DESCRIPTION', '')))]))
)"_s;
        QProcess reader;
        // With -c, Python puts the first argument after the script into sys.argv[1], which is
        // where the script looks for the path.
        reader.start(python, {u"-c"_s, script, path});
        QVERIFY(reader.waitForFinished(60000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        // The last print ends with a newline, so a plain split would add an empty 21st entry.
        const QStringList lines =
            QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 20);
        const TodoTask odd = demo->allTasks().first();
        const auto oddLine = std::find_if(lines.cbegin(), lines.cend(),
                                          [&](const QString &l) { return l.startsWith(odd.id()); });
        QVERIFY(oddLine != lines.cend());
        // Fields are read with value(), which returns an empty string past the end, so a line that
        // is too short fails a comparison instead of an index assertion.
        const QStringList f = oddLine->split(u'|');
        QCOMPARE(f.value(1) + u'|' + f.value(2), kOddTitle.section(u'|', 0, 0) + u"|NEEDS-ACTION"_s);
        QCOMPARE(f.value(3), u"1"_s);
        QCOMPARE(f.value(4), u"2026-01-09"_s);
        QCOMPARE(f.value(5), u"date"_s);
        QCOMPARE(f.value(6), u"Tasks"_s);
        QCOMPARE(f.value(7), u"FALSE"_s);
        // A substring check, so the note may stand in the same description beside the steps. The
        // doubled backslashes match the two characters that repr() printed for a line break.
        QVERIFY2(f.value(8).contains(u"Steps:\\n[x] Boil wáter\\n[ ] Steep, 3 min; stir"_s),
                 qPrintable(f.value(8)));
    }
};

// Runs on QCoreApplication, so no display is needed. The moc file is included after it because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstWorkspaceExport)
#include "tst_workspace_export.moc"
