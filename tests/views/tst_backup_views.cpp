// The backups in a real offscreen window: the settings drawer lists the signed-in user's copies
// (not another account's, nothing in demo mode) and restores one after a confirmation that says
// how many tasks come back; a burst of realtime deletions raises the "removed by the server"
// notice, whose Restore brings the tasks back. Exports and imports go through a file dialog that
// is built on the first one asked for.
#include "qml/app/qml_types.h"
#include "services/backup_store.h"
#include "sidebar_view_helpers.h"
#include "support/await.h"
#include "todo_controller_test_access.h"
#include "view_fixture.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;
using velkin::test::clickItem;
using velkin::test::findVisualItem;

namespace {

// The drawer is exposed by an alias, so Views::load() can read it as a property of the root. The
// notice has no alias and is looked up by its object name through Views::child().
const QByteArray kQml = R"(
import QtQuick
import Velkin
Item {
    width: 900; height: 1400
    property alias drawer: drawer
    UserSettingsDrawer { id: drawer }
    ServerRemovalNotice {}
}
)";

TodoTask sampleTask(const QString &id, DateTime createdAt)
{
    TodoTask::Fields f;
    f.id = id;
    f.title = u"Task "_s + id;
    f.listId = u"smart_tasks"_s;
    f.createdAt = createdAt;
    return TodoTask(std::move(f));
}

// Task ids carry the user's id (t_u_ada_0, t_u_ada_1), so copies of two accounts never share a
// task. The tasks sit in smart_tasks, not in l_garden, so the list's return has to be checked
// apart from theirs.
CachedWorkspaceState documentOf(const AppUser &user, int tasks, DateTime base)
{
    CachedWorkspaceState::Fields f;
    f.user = user;
    f.customLists = {TodoList({.id = u"l_garden"_s, .title = u"Garden"_s})};
    // Each task is one second older than the one before, which gives them distinct creation times.
    for (int i = 0; i < tasks; ++i)
        f.tasks.append(sampleTask(u"t_%1_%2"_s.arg(user.id()).arg(i), base.addSecs(-i)));
    return CachedWorkspaceState(std::move(f));
}

// One test's whole setup. Sign in and fill the store or the workspace first, then call load(),
// then openDrawer(). The directory is declared before the fixture and the store, so it is
// destroyed after them and the backup files outlast both.
struct Views
{
    Views()
    {
        // The store reads the fixture's clock, so the time in a backup's title can be compared as
        // fixed text.
        store = std::make_shared<BackupStore>(dir.filePath(u"backups"_s), fixture.clock);
        // Replaces the controller the fixture came with by one that knows the store. The old
        // controller is destroyed by the assignment, so the global instance pointer is set to the
        // new one right after, before any QML is loaded.
        fixture.controller = std::make_unique<TodoController>(
            ControllerServices {.clock = &fixture.clock, .timers = &fixture.clock, .backupStore = store});
        TodoControllerForeign::instance = fixture.controller.get();
    }
    void load()
    {
        root = fixture.load(kQml, QSize(900, 1400));
        drawer = root ? root->property("drawer").value<QObject *>() : nullptr;
    }
    void openDrawer()
    {
        QMetaObject::invokeMethod(drawer, "open");
        // Position 1.0 means fully open. Clicks are aimed at where an item is in the window, so
        // they have to wait until the drawer has stopped sliding.
        QTRY_VERIFY(drawer->property("position").toReal() == 1.0);
        fixture.settle();
    }
    TodoController &c() { return *fixture.controller; }
    QQuickItem *item(const QString &name) const { return findVisualItem(fixture.window(), name); }
    // Searches the QObject tree below the root, which also finds dialogs and popups, as these are
    // not visual items. The root is null before load(), so call that first.
    QObject *child(const QString &name) const { return root->findChild<QObject *>(name); }

    QTemporaryDir dir;
    velkin::test::ViewFixture fixture;
    std::shared_ptr<BackupStore> store;
    QObject *root = nullptr;
    QObject *drawer = nullptr;
};

const AppUser kAda(u"u_ada"_s, u"Ada"_s, u"ada@example.com"_s);

} // namespace

// Every test builds its own Views with a fresh temporary directory and controller, so no backup or
// task carries over from one to the next.
class TstBackupViews : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void drawerRestoresAfterAConfirmation()
    {
        Views v;
        const DateTime base = v.fixture.clock.now();
        // The user comes from the document, so a copy can be saved before anyone signs in. The
        // reason given here is what the entry later words as "Before signing out".
        QVERIFY(
            velkin::test::awaitResult(v.store->save(documentOf(kAda, 3, base), BackupReason::signOut)).ok());
        // Ada's copy is from 12:00 and Bo's from 12:05, so showing the wrong one would change the
        // title as well as the task count.
        v.fixture.clock.advance(std::chrono::minutes(5));
        // Another account's copy on the same device is not offered.
        QVERIFY(velkin::test::awaitResult(
                    v.store->save(documentOf(AppUser(u"u_bo"_s, u"Bo"_s, QString()), 5, base),
                                  BackupReason::load))
                    .ok());
        TodoControllerTestAccess::signInWithRepository(v.c(), kAda);
        v.load();
        QVERIFY(v.drawer);
        v.openDrawer();

        QTRY_VERIFY(v.item(u"settings_backup_0"_s));
        QQuickItem *entry = v.item(u"settings_backup_0"_s);
        QCOMPARE(entry->property("title").toString(), u"Sun 9 Mar 2025, 12:00"_s);
        QCOMPARE(entry->property("subtitle").toString(), u"3 tasks · 1 list · Before signing out"_s);
        // Checked only now that entry 0 is there: before that, a missing second entry could just
        // mean the list was not filled yet.
        QVERIFY(!v.item(u"settings_backup_1"_s));

        clickItem(v.fixture.window(), entry);
        QObject *dialog = v.child(u"restore_backup_dialog"_s);
        QVERIFY(dialog);
        // A popup reports "opened" only once its enter transition is over, so the confirm button
        // is at its final place when it is clicked.
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), u"Restore this backup?"_s);
        QVERIFY2(dialog->property("message").toString().startsWith(u"3 tasks come back from this backup."_s),
                 qPrintable(dialog->property("message").toString()));
        // Opening the dialog must restore nothing yet. It also shows that the account starts
        // empty, so the 3 tasks counted below can only come from the backup.
        QVERIFY(v.c().allTasks().isEmpty());

        clickItem(v.fixture.window(), v.item(u"restore_backup_dialog_confirm_btn"_s));
        QTRY_COMPARE(v.c().allTasks().size(), 3);
        QVERIFY(v.c().listById(u"l_garden"_s));
        // Restored tasks count as created on this device, so all 3 are in the sync queue's set of
        // local creations.
        QCOMPARE(v.c().syncQueue().createdLocallyTaskIds().size(), 3);
        QTRY_COMPARE(v.item(u"settings_backup_message"_s)->property("text").toString(),
                     u"Restored 3 tasks."_s);
    }

    // Each tile opens the one file dialog in its mode, and the file accepted there is exported to
    // or imported from, with the outcome told under the tiles.
    void exportAndImportGoThroughTheFileDialog_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content"); // the file beforehand; none for an export
        QTest::addColumn<bool>("saves");
        QTest::addColumn<QString>("firstFilter");
        QTest::addColumn<QString>("message");
        const QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VTODO\r\n"
                               "UID:fern-1\r\nSUMMARY:Water the ferns\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
        QTest::newRow("export JSON") << u"settings_export_json_tile"_s << u"out.json"_s << QByteArray()
                                     << true << u"Velkin exports (*.json)"_s
                                     << u"Exported 3 tasks and 1 list to out.json."_s;
        QTest::newRow("export iCalendar")
            << u"settings_export_ics_tile"_s << u"out.ics"_s << QByteArray() << true
            << u"iCalendar files (*.ics)"_s << u"Exported 3 tasks to out.ics."_s;
        // The file is an encoded workspace document. Its ids, t_u_ada_0 to t_u_ada_4, differ from
        // the t0 to t2 already in the workspace, so all 5 are new.
        QTest::newRow("import JSON") << u"settings_import_tile"_s << u"in.json"_s
                                     << documentOf(kAda, 5, DateTime::fromMicrosSinceEpoch(0)).toEncodedJson()
                                     << false << u"Velkin exports (*.json)"_s << u"Imported 5 tasks."_s;
        // The new list takes its name from the file, without the extension: ferns.ics becomes
        // "ferns".
        QTest::newRow("import iCalendar")
            << u"settings_import_ics_tile"_s << u"ferns.ics"_s << ics << false << u"iCalendar files (*.ics)"_s
            << u"Imported 1 task into the list \"ferns\"."_s;
    }

    void exportAndImportGoThroughTheFileDialog()
    {
        QFETCH(QString, tile);
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(bool, saves);
        QFETCH(QString, firstFilter);
        QFETCH(QString, message);
        {
            // Qt's own file dialog, used where the desktop offers none (as here), is built from
            // this module; without it open() crashes inside Qt.
            QQmlEngine engine;
            // A separate engine that lives only in this block. The component is compiled to
            // resolve its imports but no object is made from it.
            QQmlComponent needed(&engine);
            needed.setData("import QtQml\nimport Qt.labs.folderlistmodel\nQtObject {}", QUrl());
            QVERIFY2(
                !needed.isError(),
                qPrintable(u"Qt.labs.folderlistmodel is missing (scripts/install-deps.sh installs it): "_s
                           + needed.errorString()));
        }
        Views v;
        TodoControllerTestAccess::signInWithRepository(v.c(), kAda);
        QList<TodoTask> tasks;
        for (int i = 0; i < 3; ++i)
            tasks.append(sampleTask(u"t%1"_s.arg(i), v.fixture.clock.now().addSecs(-i)));
        // Three tasks and one list are what the export rows report. In the import rows they are
        // there beforehand, and the message counts only what the file brings.
        TodoControllerTestAccess::setWorkspace(
            v.c(), {}, {TodoList({.id = u"l_garden"_s, .title = u"Garden"_s})}, tasks);
        const QString path = v.dir.filePath(file);
        // Export rows write nothing here, so a file found at the end was made by the export. For
        // imports, the file is closed at the end of this block, before the app reads it.
        if (!content.isEmpty()) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        v.load();
        v.openDrawer();
        QTRY_VERIFY(v.item(tile));
        QVERIFY(!v.child(u"settings_backup_file_dialog"_s));

        clickItem(v.fixture.window(), v.item(tile));
        QObject *dialog = v.child(u"settings_backup_file_dialog"_s);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("fileMode").toInt(), saves ? 2 : 0); // FileDialog.SaveFile / OpenFile
        // value(0) gives an empty string for an empty list, so a missing filter fails the
        // comparison instead of reading out of range.
        QCOMPARE(dialog->property("nameFilters").toStringList().value(0), firstFilter);

        // What the dialog gives when a file is chosen in it.
        dialog->setProperty("selectedFile", QUrl::fromLocalFile(path));
        // Emits the dialog's signal directly, with no click inside the dialog. The selected file
        // has to be set before this, since the handler acts on it.
        QVERIFY(QMetaObject::invokeMethod(dialog, "accepted"));
        QTRY_COMPARE(v.item(u"settings_backup_message"_s)->property("text").toString(), message);
        if (saves)
            QVERIFY(QFile(path).size() > 0);
    }

    void demoModeHidesTheBackups()
    {
        Views v;
        v.c().enterDemoMode();
        v.load();
        v.openDrawer();
        QQuickItem *export_ = v.item(u"settings_export_json_tile"_s);
        // Passes whether the tile was never built or is merely hidden. The visible feedback tile
        // checked next proves that the drawer did show its content.
        QVERIFY(!export_ || !export_->isVisible());
        QVERIFY(v.item(u"settings_feedback_tile"_s)->isVisible());
    }

    void noticeAfterABurstOfDeletionsRestores()
    {
        Views v;
        TodoControllerTestAccess::signInWithRepository(v.c(), kAda);
        QList<TodoTask> tasks;
        for (int i = 0; i < 25; ++i)
            tasks.append(sampleTask(u"t%1"_s.arg(i), v.fixture.clock.now().addSecs(-i)));
        TodoControllerTestAccess::setWorkspace(v.c(), {}, {}, tasks);
        v.load();
        QObject *notice = v.child(u"server_removal_notice"_s);
        QVERIFY(notice);
        for (int i = 0; i < 21; ++i) {
            RealtimeRowEvent event;
            event.table = RealtimeTable::tasks;
            event.action = RealtimeRowAction::remove;
            event.rowId = u"t%1"_s.arg(i);
            v.c().applyRealtimeEvent(event);
            v.fixture.settle();
            // Twenty deletions (i = 0 to 19) leave the notice closed and the 21st (i = 20) opens
            // it. Settling after each event lets the notice react before it is compared.
            QCOMPARE(notice->property("opened").toBool(), i >= 20);
        }
        QCOMPARE(v.c().allTasks().size(), 4);
        QTRY_COMPARE(v.item(u"server_removal_notice_text"_s)->property("text").toString(),
                     u"21 tasks were removed by the server"_s);

        clickItem(v.fixture.window(), v.item(u"server_removal_restore_btn"_s));
        QTRY_COMPARE(v.c().allTasks().size(), 25);
        // Only the 21 restored tasks are local creations; the 4 that were never removed are not
        // queued again.
        QCOMPARE(v.c().syncQueue().createdLocallyTaskIds().size(), 21);
        // Waits on "visible" because a popup stays visible until its exit transition has ended.
        QTRY_VERIFY(!notice->property("visible").toBool());
    }

    // The copy behind a notice belongs to the account that was signed in; the next one is not
    // offered it.
    void aNoticeIsNotOfferedToTheNextAccount()
    {
        Views v;
        TodoControllerTestAccess::signInWithRepository(v.c(), kAda);
        QList<TodoTask> tasks;
        for (int i = 0; i < 22; ++i)
            tasks.append(sampleTask(u"t%1"_s.arg(i), v.fixture.clock.now().addSecs(-i)));
        TodoControllerTestAccess::setWorkspace(v.c(), {}, {}, tasks);
        for (int i = 0; i < 21; ++i) {
            RealtimeRowEvent event;
            event.table = RealtimeTable::tasks;
            event.action = RealtimeRowAction::remove;
            event.rowId = u"t%1"_s.arg(i);
            v.c().applyRealtimeEvent(event);
        }
        QCOMPARE(v.c().serverRemovalNoticeText(), u"21 tasks were removed by the server"_s);
        TodoControllerTestAccess::signInWithRepository(v.c(), AppUser(u"u_bo"_s, u"Bo"_s, QString()));
        QVERIFY(v.c().serverRemovalNoticeText().isEmpty());
        // With no copy on offer, the call returns -1 rather than a count of tasks. The one task
        // left is t21, which was never removed; a restore would have made it 22.
        QCOMPARE(v.c().restoreServerRemoval(), -1);
        QCOMPARE(v.c().allTasks().size(), 1);
    }
};

QTEST_MAIN(TstBackupViews)
#include "tst_backup_views.moc"
