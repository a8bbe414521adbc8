// The sidebar in a real offscreen window, driven by the mouse and keyboard: rows, counts,
// selection, search, the create dialogs, folders (expand, rename, auto-expand), drag and drop of
// tasks and lists, the delete confirmations and the status banners.
#include "qml/sidebar/sidebar_folder_auto_expand.h"
#include "sidebar_view_helpers.h"
#include "todo_controller_test_access.h"
#include "view_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using velkin::test::centerOf;
using velkin::test::clickItem;
using velkin::test::findVisualItem;
using velkin::test::hoverItem;
using velkin::test::pressAndMove;

namespace {

// The panel beside a stand-in task card that drags like the task list's cards: an internal drag
// with the typed task payload, dropped on release.
QByteArray panelQml(bool mobileHub = false, bool dragAndDrop = true)
{
    // The flags are spliced in as QML literals, and the two aliases let C++ reach the panel and
    // the card through the root's properties. The card starts at x 600, well clear of the 272 px
    // panel. On release it drops first and jumps home afterwards, so the drop lands under the
    // pointer; a press that never became a drag has no active drag and drops nothing.
    return QByteArray(R"(
import QtQuick
import Velkin
Item {
    width: 1000; height: 900
    property alias panel: panel
    property alias card: card
    SidebarPanel {
        id: panel
        width: 272; height: parent.height
        isMobileHub: )")
        + (mobileHub ? "true" : "false") + R"(
        enableDragAndDrop: )"
        + (dragAndDrop ? "true" : "false") + R"(
        animationDuration: 0
    }
    Rectangle {
        id: card
        objectName: "test_task_card"
        property string taskId: ""
        x: 600; y: 300; width: 200; height: 40
        color: "gray"
        Drag.active: cardMouse.drag.active
        Drag.keys: ["application/x-velkin-task"]
        Drag.mimeData: ({ "application/x-velkin-task": card.taskId })
        Drag.hotSpot.x: 20
        Drag.hotSpot.y: 20
        MouseArea {
            id: cardMouse
            anchors.fill: parent
            drag.target: card
            onReleased: { if (card.Drag.active) card.Drag.drop(); card.x = 600; card.y = 300 }
        }
    }
}
)";
}

// Holds everything a test needs: the fixture with its manual clock, a controller filled with demo
// data, and the loaded panel. Tests act through the window with mouse and keys, call settle, and
// then compare the visual items with the controller.
struct Sidebar
{
    explicit Sidebar(bool mobileHub = false, bool dragAndDrop = true)
    {
        // Set before the QML loads, so the auto-expand objects created with the folders find the
        // manual clock and a test can step through their delay.
        SidebarFolderAutoExpand::timerSource = &fixture.clock;
        // The demo workspace supplies the fixed ids the tests use, such as list_groceries and
        // fld_projects. It is in place before the panel is built.
        fixture.controller->enterDemoMode();
        root = fixture.load(panelQml(mobileHub, dragAndDrop), QSize(1000, 900));
        // If the QML fails to load, root and panel stay null.
        if (root) {
            panel = root->property("panel").value<QObject *>();
            settle();
        }
    }
    // A destructor's body runs before the members are destroyed, so the shared pointer is cleared
    // while the clock inside the fixture still exists.
    ~Sidebar() { SidebarFolderAutoExpand::timerSource = nullptr; }

    QQuickWindow *window() const { return fixture.window(); }
    // Searches from the window, not from the panel, so the buttons of open dialogs are found as
    // well. The result is null when no item has the name, and several tests rely on that to show
    // that something is gone.
    QQuickItem *item(const QString &name) const { return findVisualItem(fixture.window(), name); }
    TodoController &controller() const { return *fixture.controller; }
    // Also lets rows removed from the models go, so a look-up finds only live rows.
    // and waits for a frame, so rows added or moved are laid out where the mouse will look.
    void settle()
    {
        fixture.settle();
        // Objects given to deleteLater can outlive ordinary event processing; sending their delete
        // events by hand removes them here and now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The spy is connected before the update is requested, so the frame cannot slip by unseen.
        // If no frame arrives within a second the wait gives up and the test carries on.
        QSignalSpy frame(window(), &QQuickWindow::frameSwapped);
        window()->update();
        frame.wait(1000);
        // A second round handles whatever the new frame itself set off.
        fixture.settle();
    }

    // Presses on the card (with the task as payload) and moves it until its hot spot is over
    // the target; the button stays down.
    void holdTaskOver(const QString &taskId, const QQuickItem *target)
    {
        // The card takes its payload from taskId, so the id must be set before the drag starts.
        QObject *card = root->property("card").value<QObject *>();
        card->setProperty("taskId", taskId);
        const QQuickItem *cardItem = item(u"test_task_card"_s);
        // The hot spot sits 20 px into the card; press there so it follows the pointer.
        const QPoint grab = cardItem->mapToScene(QPointF(20, 20)).toPoint();
        // With the card at its home position the grab point is 600 + 20, 300 + 20, that is (620,
        // 320). The caller has to release the button: that is what makes the card drop and return
        // home for the next drag.
        pressAndMove(window(), grab, centerOf(target));
        settle();
    }

    // Owns the controller, the window and the manual clock that timerSource points to.
    velkin::test::ViewFixture fixture;
    QObject *root = nullptr;
    QObject *panel = nullptr;
};

// Gives the first open task of the list in the controller's order, or an empty string if it has
// none. Completed tasks are passed over, so toggling the result lowers the list's count by one.
QString taskInList(const TodoController &controller, const QString &listId)
{
    for (const TodoTask &task : controller.allTasks()) {
        if (task.listId() == listId && !task.isCompleted())
            return task.id();
    }
    return {};
}

} // namespace

// Every test builds its own Sidebar, so a list deleted or a folder collapsed in one cannot affect
// the next. Row names are the prefix "list_" followed by the list's id: the list "list_groceries"
// has the row "list_list_groceries", and the smart list "smart_tasks" has "list_smart_tasks".
// Folder parts are named in the same way from the folder's id.
class TstSidebarPanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsShowCountsAndTapsSelect()
    {
        Sidebar s;
        QVERIFY(s.root);
        // The signal is declared in QML and has no C++ member to point at, so the spy has to use
        // the string form.
        QSignalSpy selected(s.panel, SIGNAL(listSelected(QString)));

        const QStringList ids {u"smart_my_day"_s, u"smart_tasks"_s, u"list_groceries"_s, u"list_garden"_s,
                               u"list_books"_s};
        for (const QString &id : ids) {
            QQuickItem *row = s.item(u"list_"_s + id);
            QVERIFY2(row, qPrintable(id));
            // The expected number comes from the controller, so the test does not depend on how
            // many tasks the demo data holds.
            const int count = s.controller().incompleteCountForList(id);
            QQuickItem *badge = s.item(u"list_count_"_s + id);
            QVERIFY(badge);
            // A badge exists for every row checked here but is hidden at zero; its text is
            // compared only when it shows.
            QCOMPARE(badge->isVisible(), count > 0);
            if (count > 0)
                QCOMPARE(badge->childItems().first()->property("text").toString(), QString::number(count));
        }
        QVERIFY(s.item(u"folder_fld_projects"_s));
        QVERIFY(s.item(u"folder_fld_hobbies"_s));

        // The signal carries the bare list id, without the prefix of the row's name.
        clickItem(s.window(), s.item(u"list_list_groceries"_s));
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toString(), u"list_groceries"_s);
        // The panel announces; the host selects.
        QVERIFY(s.controller().selectedListId() != u"list_groceries"_s);

        // Plays the host's part: the row shows as selected once the controller has the selection.
        s.controller().selectList(u"list_groceries"_s);
        s.settle();
        QVERIFY(s.item(u"list_list_groceries"_s)->property("selected").toBool());
        QVERIFY(!s.item(u"list_smart_my_day"_s)->property("selected").toBool());
        // While searching no row shows as selected.
        s.controller().setSearchQuery(u"milk"_s);
        s.settle();
        QVERIFY(!s.item(u"list_list_groceries"_s)->property("selected").toBool());
    }

    void countsFollowChangesWithoutRebuildingRows()
    {
        Sidebar s;
        // The row's pointer is kept through both changes. Finding the same item at the end shows
        // that the count was updated in place and the row was not built again.
        QQuickItem *row = s.item(u"list_list_groceries"_s);
        QVERIFY(row);
        const int before = s.controller().incompleteCountForList(u"list_groceries"_s);
        // Another list selected: the counts stay; a tick after it still counts.
        s.controller().selectList(u"list_groceries"_s);
        s.settle();
        QCOMPARE(row->property("incompleteCount").toInt(), before);
        // The ticked task was open, so exactly one is taken off the count.
        s.controller().toggleTaskCompleted(taskInList(s.controller(), u"list_groceries"_s));
        s.settle();
        QCOMPARE(s.item(u"list_list_groceries"_s), row);
        QCOMPARE(row->property("incompleteCount").toInt(), before - 1);
    }

    void searchFieldPassesRawTextAndClears()
    {
        Sidebar s;
        QQuickItem *field = s.item(u"sidebar_search_field"_s);
        QVERIFY(field);
        clickItem(s.window(), field);
        // Two spaces reach the controller untrimmed and are already enough to show the clear
        // button.
        velkin::test::typeText(s.window(), u"  "_s);
        QCOMPARE(s.controller().searchQuery(), u"  "_s);
        QVERIFY(s.item(u"sidebar_search_clear_btn"_s)->isVisible());
        // Typing goes on at the end of the field: two spaces and then "milk " make "  milk ", with
        // the blanks at both ends kept.
        velkin::test::typeText(s.window(), u"milk "_s);
        QCOMPARE(s.controller().searchQuery(), u"  milk "_s);

        clickItem(s.window(), s.item(u"sidebar_search_clear_btn"_s));
        // The button empties the query and the visible text together; checking one alone would
        // miss the two drifting apart.
        QCOMPARE(s.controller().searchQuery(), QString());
        QCOMPARE(field->property("text").toString(), QString());

        // Choosing a list clears the query, and the field follows.
        velkin::test::typeText(s.window(), u"x"_s);
        // The change comes from the controller, not from the field, so this covers the direction
        // opposite to typing.
        s.controller().selectList(u"smart_tasks"_s);
        s.settle();
        QCOMPARE(field->property("text").toString(), QString());
    }

    void enterOnTheMobileHubOpensTheListOnlyForARealQuery_data()
    {
        QTest::addColumn<bool>("mobileHub");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opens");
        // Three cases cover both conditions: the hub with a blank query, the hub with a real one,
        // and the desktop, where even a real query opens nothing.
        QTest::newRow("hub, spaces only") << true << u"   "_s << false;
        QTest::newRow("hub, a query") << true << u"milk"_s << true;
        QTest::newRow("desktop, a query") << false << u"milk"_s << false;
    }
    void enterOnTheMobileHubOpensTheListOnlyForARealQuery()
    {
        QFETCH(bool, opens);
        QFETCH(bool, mobileHub);
        QFETCH(QString, typed);
        // Drag and drop is switched off in all three cases, as it plays no part here.
        Sidebar s(mobileHub, false);
        QSignalSpy selected(s.panel, SIGNAL(listSelected(QString)));
        clickItem(s.window(), s.item(u"sidebar_search_field"_s));
        velkin::test::typeText(s.window(), typed);
        QTest::keyClick(s.window(), Qt::Key_Return);
        // A refused Enter must announce nothing at all, so the count is checked before the
        // argument is read.
        QCOMPARE(selected.count(), opens ? 1 : 0);
        // The announced id is the list the controller already has selected: Enter opens the
        // current list and does not pick another.
        if (!selected.isEmpty())
            QCOMPARE(selected.at(0).at(0).toString(), s.controller().selectedListId());
    }

    void createListDialog()
    {
        Sidebar s;
        QSignalSpy selected(s.panel, SIGNAL(listSelected(QString)));
        // Later checks are relative to this number, so they hold whatever the demo data contains.
        const qsizetype listsBefore = s.controller().lists().size();
        QQuickItem *button = s.item(u"sidebar_new_list_btn"_s);
        QVERIFY(button);

        clickItem(s.window(), button);
        // The dialog is looked up as an object below the panel, while its buttons are found as
        // visual items of the window.
        QObject *dialog = s.panel->findChild<QObject *>(u"create_list_dialog"_s);
        QVERIFY(dialog);
        // Opening can take several turns of the event loop. Typing before the dialog is fully open
        // could send the keys elsewhere.
        QTRY_VERIFY(dialog->property("opened").toBool());
        // Spaces only: nothing happens and the dialog stays open.
        velkin::test::typeText(s.window(), u"   "_s);
        QTest::keyClick(s.window(), Qt::Key_Return);
        QVERIFY(dialog->property("visible").toBool());
        QCOMPARE(s.controller().lists().size(), listsBefore);

        // The stored title is trimmed: "Chores  " is typed, "Chores" is kept.
        velkin::test::typeText(s.window(), u"Chores  "_s);
        QTest::keyClick(s.window(), Qt::Key_Return);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(s.controller().lists().size(), listsBefore + 1);
        // A new list goes to the end, so the last one is the list just created. The test keeps its
        // own copy to compare with.
        const TodoList created = s.controller().lists().constLast();
        QCOMPARE(created.title(), u"Chores"_s);
        // With no folder chosen the folder id is an empty optional, which means top level.
        QVERIFY(!created.folderId());
        // One announcement in total also shows that the blank attempt before it announced nothing.
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toString(), created.id());

        // Cancel creates nothing; so does a tap outside.
        clickItem(s.window(), button);
        QTRY_VERIFY(dialog->property("opened").toBool());
        velkin::test::typeText(s.window(), u"Never"_s);
        clickItem(s.window(), s.item(u"create_list_cancel_btn"_s));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        clickItem(s.window(), button);
        QTRY_VERIFY(dialog->property("opened").toBool());
        velkin::test::typeText(s.window(), u"Never"_s);
        // The point lies in the bottom left corner of the 1000 by 900 window, outside the dialog.
        QTest::mouseClick(s.window(), Qt::LeftButton, {}, QPoint(5, 890));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // Still one more than at the start: neither of the two abandoned dialogs added a list.
        QCOMPARE(s.controller().lists().size(), listsBefore + 1);
    }

    void createListIntoACollapsedFolder()
    {
        Sidebar s;
        // The demo folder starts expanded, so one toggle collapses it.
        s.controller().toggleFolderExpanded(u"fld_hobbies"_s);
        clickItem(s.window(), s.item(u"sidebar_new_list_btn"_s));
        QObject *dialog = s.panel->findChild<QObject *>(u"create_list_dialog"_s);
        QTRY_VERIFY(dialog->property("opened").toBool());
        velkin::test::typeText(s.window(), u"Sketching"_s);
        QObject *box = s.panel->findChild<QObject *>(u"create_list_folder_box"_s);
        QVERIFY(box);
        // The choices: "None (top level)", Projects, Hobbies & Reading.
        QCOMPARE(box->property("count").toInt(), 3);
        // Index 0 is the top level, 1 is Projects and 2 is Hobbies & Reading. The index is set
        // directly, without opening the box's list.
        box->setProperty("currentIndex", 2);
        clickItem(s.window(), s.item(u"create_list_create_btn"_s));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        const TodoList created = s.controller().lists().constLast();
        QCOMPARE(created.folderId().value_or(QString()), u"fld_hobbies"_s);
        // The new list becomes the controller's selection even though its row is hidden inside the
        // collapsed folder, and the last check shows that creating it does not open the folder.
        QCOMPARE(s.controller().selectedListId(), created.id());
        QVERIFY(!s.controller().folderById(u"fld_hobbies"_s)->isExpanded());
    }

    void createFolderDialog()
    {
        Sidebar s;
        const qsizetype before = s.controller().folders().size();
        clickItem(s.window(), s.item(u"sidebar_new_folder_btn"_s));
        QObject *dialog = s.panel->findChild<QObject *>(u"create_folder_dialog"_s);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        // A single space is a blank name: Return is refused and the dialog stays open for another
        // try.
        QTest::keyClick(s.window(), Qt::Key_Space);
        QTest::keyClick(s.window(), Qt::Key_Return);
        QVERIFY(dialog->property("visible").toBool());
        velkin::test::typeText(s.window(), u"Travel "_s);
        // This time the keypad's Enter is sent, not Return as above, so both keys are covered.
        QTest::keyClick(s.window(), Qt::Key_Enter);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(s.controller().folders().size(), before + 1);
        QCOMPARE(s.controller().folders().constLast().title(), u"Travel"_s);
        s.settle();
        // The new folder's id is made at run time, so the row's name is put together from what the
        // controller reports.
        QVERIFY(s.item(u"folder_"_s + s.controller().folders().constLast().id()));
    }

    void folderHeaderTogglesAndArrowToggles()
    {
        Sidebar s;
        QQuickItem *title = s.item(u"folder_title_fld_projects"_s);
        QVERIFY(title);
        clickItem(s.window(), title);
        // The controller changes during the click itself and can be checked at once; the rows need
        // a settle before their visibility means anything.
        QVERIFY(!s.controller().folderById(u"fld_projects"_s)->isExpanded());
        s.settle();
        // The rows of a collapsed folder are hidden, not removed, so the look-up still finds the
        // item.
        QVERIFY(!s.item(u"list_list_garden"_s)->isVisible());
        clickItem(s.window(), s.item(u"folder_toggle_btn_fld_projects"_s));
        QVERIFY(s.controller().folderById(u"fld_projects"_s)->isExpanded());
        s.settle();
        QVERIFY(s.item(u"list_list_garden"_s)->isVisible());
    }

    void inlineRenameCommitsCancelsAndCommitsOnFocusLoss()
    {
        Sidebar s;
        const QString id = u"fld_projects"_s;
        // Enter commits the trimmed title.
        hoverItem(s.window(), s.item(u"folder_header_"_s + id));
        // The button appears while the pointer is over the header, so the hover has to come before
        // the click.
        QQuickItem *rename = s.item(u"rename_folder_btn_"_s + id);
        QVERIFY(rename);
        QTRY_VERIFY(rename->isVisible());
        // Lets the layout come to rest, so the click lands where the button finally is.
        s.settle();
        clickItem(s.window(), rename);
        // The same field item serves all four edits below, so one look-up is enough.
        QQuickItem *field = s.item(u"inline_folder_title_field_"_s + id);
        // Keys go to the item with the focus, so typing must wait until the field has it.
        QTRY_VERIFY(field->hasActiveFocus());
        velkin::test::typeText(s.window(), u" Work "_s); // replaces the selected title
        QTest::keyClick(s.window(), Qt::Key_Return);
        // " Work " is typed and "Work" is stored.
        QCOMPARE(s.controller().folderById(id)->title(), u"Work"_s);
        QVERIFY(!field->isVisible());
        // The click on the button and the Return must not reach the header, where a click would
        // collapse the folder.
        QVERIFY(s.controller().folderById(id)->isExpanded());

        // Escape restores the title and renames nothing. The double click leaves the folder open.
        QTest::mouseDClick(s.window(), Qt::LeftButton, {}, centerOf(s.item(u"folder_title_"_s + id)));
        QTRY_VERIFY(field->hasActiveFocus());
        // A double click holds two presses on a title that toggles the folder on a single click,
        // so the state is checked right after it.
        QVERIFY(s.controller().folderById(id)->isExpanded());
        velkin::test::typeText(s.window(), u"Nope"_s);
        QTest::keyClick(s.window(), Qt::Key_Escape);
        QCOMPARE(s.controller().folderById(id)->title(), u"Work"_s);
        QVERIFY(!field->isVisible());
        // The field must drop "Nope" too, or the next edit would start from the abandoned text.
        QCOMPARE(field->property("text").toString(), u"Work"_s);

        // A click elsewhere takes the focus away and commits.
        QTest::mouseDClick(s.window(), Qt::LeftButton, {}, centerOf(s.item(u"folder_title_"_s + id)));
        QTRY_VERIFY(field->hasActiveFocus());
        velkin::test::typeText(s.window(), u"Projects 2"_s);
        // The search field is used because it takes the focus itself, and losing the focus is what
        // commits.
        clickItem(s.window(), s.item(u"sidebar_search_field"_s));
        QCOMPARE(s.controller().folderById(id)->title(), u"Projects 2"_s);

        // A blank title keeps the old name.
        QTest::mouseDClick(s.window(), Qt::LeftButton, {}, centerOf(s.item(u"folder_title_"_s + id)));
        QTRY_VERIFY(field->hasActiveFocus());
        // The space replaces the selected title, leaving a blank one. Both the controller and the
        // field must then show the old name again.
        QTest::keyClick(s.window(), Qt::Key_Space);
        QTest::keyClick(s.window(), Qt::Key_Return);
        QCOMPARE(s.controller().folderById(id)->title(), u"Projects 2"_s);
        QCOMPARE(field->property("text").toString(), u"Projects 2"_s);
    }

    void taskDropRules_data()
    {
        // The badge is the word shown while the task is held over the row, the verb the one used
        // in the notice after the drop. Important adds the task, while the other two targets move
        // it.
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("verb");
        QTest::newRow("custom list") << u"list_travel"_s << u"Move"_s << u"Moved"_s;
        QTest::newRow("Important") << u"smart_important"_s << u"Add"_s << u"Added"_s;
        QTest::newRow("Tasks") << u"smart_tasks"_s << u"Move"_s << u"Moved"_s;
    }
    void taskDropRules()
    {
        QFETCH(QString, verb);
        QFETCH(QString, badge);
        QFETCH(QString, target);
        Sidebar s;
        // An open, unimportant task of Weekly Groceries.
        QString taskId;
        // The loop has no break, so the last match is used. The task must not be important yet, or
        // the drop on Important would be refused.
        for (const TodoTask &task : s.controller().allTasks()) {
            if (task.listId() == u"list_groceries"_s && !task.isImportant())
                taskId = task.id();
        }
        QVERIFY(!taskId.isEmpty());
        // The title is read before the drop, for the notice text expected afterwards.
        const QString title = s.controller().taskById(taskId)->title();
        // Makes sure that the drop is allowed to begin with; the opposite is checked after it, so
        // the pair proves that the drop took effect.
        QVERIFY(s.controller().canDropTaskOnList(taskId, target));

        QQuickItem *row = s.item(u"list_"_s + target);
        s.holdTaskOver(taskId, row);
        QVERIFY(row->property("taskOver").toBool());
        // Looked up after the task is held over the row, because the badge does not exist before
        // it first shows.
        QQuickItem *badgeItem = s.item(u"list_drop_badge_"_s + target);
        QVERIFY(badgeItem->isVisible());
        QCOMPARE(badgeItem->childItems().first()->property("text").toString(), badge);
        // The button goes up where the pointer already is, so the card drops on this row.
        QTest::mouseRelease(s.window(), Qt::LeftButton, {}, centerOf(row));
        s.settle();

        // The same drop is now refused, since the task is already in the target.
        QVERIFY(!s.controller().canDropTaskOnList(taskId, target));
        QObject *notice = s.panel->findChild<QObject *>(u"sidebar_drop_notice"_s);
        QTRY_VERIFY(notice->property("visible").toBool());
        const QString listTitle = s.controller().listById(target)->title();
        // Passing the three texts in one arg call fills the places together, so a percent sign in
        // a task's title is not taken for a place of its own.
        QCOMPARE(notice->property("text").toString(), u"%1 \"%2\" to %3"_s.arg(verb, title, listTitle));
        // The highlight belongs to the drag and must go with it.
        QVERIFY(!row->property("taskOver").toBool());
    }

    void refusedTaskDropShowsNothingAndChangesNothing()
    {
        Sidebar s;
        // The task already belongs to the list it is dragged to, which is what makes the drop a
        // refused one.
        const QString taskId = taskInList(s.controller(), u"list_groceries"_s);
        QQuickItem *row = s.item(u"list_list_groceries"_s);
        s.holdTaskOver(taskId, row);
        // A refusal already shows while the task is held: the row gives no sign that it would take
        // it.
        QVERIFY(!row->property("taskOver").toBool());
        // The badge is built the first time it shows.
        QQuickItem *badge = s.item(u"list_drop_badge_list_groceries"_s);
        QVERIFY(!badge || !badge->isVisible());
        QTest::mouseRelease(s.window(), Qt::LeftButton, {}, centerOf(row));
        s.settle();
        QCOMPARE(s.controller().taskById(taskId)->listId(), u"list_groceries"_s);
        // The notice is built when first shown.
        QObject *notice = s.panel->findChild<QObject *>(u"sidebar_drop_notice"_s);
        QVERIFY(!notice || !notice->property("visible").toBool());
    }

    void autoExpandAfter400msOfATaskHeldOverACollapsedHeader()
    {
        Sidebar s;
        const QString folder = u"fld_hobbies"_s;
        // Collapses the folder, since an expanded one arms no timer.
        s.controller().toggleFolderExpanded(folder);
        s.settle();
        const QString taskId = taskInList(s.controller(), u"list_groceries"_s);
        QQuickItem *header = s.item(u"folder_header_"_s + folder);

        // Held for less than 400 ms, then moved away: stays collapsed.
        s.holdTaskOver(taskId, header);
        // One millisecond short of the limit. Moving away now and adding 10 ms brings the total to
        // 409 ms, so a timer that was left running would have opened the folder.
        s.fixture.clock.advance(399ms);
        QTest::mouseMove(s.window(), QPoint(700, 700));
        s.fixture.clock.advance(10ms);
        QVERIFY(!s.controller().folderById(folder)->isExpanded());
        // Releases at (700, 700), to the right of the 272 px panel, where no row or folder can
        // take the task.
        QTest::mouseRelease(s.window(), Qt::LeftButton, {}, QPoint(700, 700));
        s.settle();

        // Held for 400 ms: opens once and stays open after the drag.
        s.holdTaskOver(taskId, header);
        // The count starts afresh with the second hold: 399 ms leave the folder closed, and 1 ms
        // more, 400 in all, opens it. Both sides of the limit are checked.
        s.fixture.clock.advance(399ms);
        QVERIFY(!s.controller().folderById(folder)->isExpanded());
        s.fixture.clock.advance(1ms);
        QVERIFY(s.controller().folderById(folder)->isExpanded());
        // Another second under the held task must not toggle the folder back.
        s.fixture.clock.advance(1s);
        QVERIFY(s.controller().folderById(folder)->isExpanded());
        // Dropping on the header does nothing.
        QTest::mouseRelease(s.window(), Qt::LeftButton, {}, centerOf(header));
        // After the release the task is still in its own list: a folder header takes lists, not
        // tasks.
        s.settle();
        QCOMPARE(s.controller().taskById(taskId)->listId(), u"list_groceries"_s);
        QVERIFY(s.controller().folderById(folder)->isExpanded());

        // Over an expanded header nothing is armed.
        s.holdTaskOver(taskId, header);
        // The timer is an object without a visual item, so it is searched for among the folder's
        // children.
        QObject *timer =
            s.item(u"folder_"_s + folder)->findChild<QObject *>(u"folder_auto_expand_"_s + folder);
        QVERIFY(timer);
        // The folder is open by now, so holding a task over its header must leave the timer idle.
        QVERIFY(!timer->property("active").toBool());
        // Ends the drag away from the panel, so the test does not finish with the button down.
        QTest::mouseRelease(s.window(), Qt::LeftButton, {}, QPoint(700, 700));
    }

    void listDraggedIntoAFolderAndBackOut()
    {
        Sidebar s;
        s.controller().toggleFolderExpanded(u"fld_hobbies"_s); // collapsed: the drop expands it
        s.settle();
        QQuickItem *row = s.item(u"list_list_groceries"_s);
        QQuickItem *folder = s.item(u"folder_fld_hobbies"_s);
        // The zone exists from the start and is merely hidden, so it can be looked up before a
        // drag.
        QVERIFY(!s.item(u"move_out_of_folder_drop_zone"_s)->isVisible());

        pressAndMove(s.window(), centerOf(row), centerOf(s.item(u"folder_header_fld_hobbies"_s)));
        s.settle();
        QVERIFY(row->property("dragging").toBool());
        // The dragged row stays in its place, dimmed, for as long as the drag lasts.
        QCOMPARE(row->opacity(), 0.32);
        // The folder takes the highlight and the badge although the pointer is over its header:
        // the whole folder is the target.
        QVERIFY(folder->property("listOver").toBool());
        QVERIFY(s.item(u"folder_drop_badge_fld_hobbies"_s)->isVisible());
        // A top-level list being dragged shows no move-out zone.
        QVERIFY(!s.item(u"move_out_of_folder_drop_zone"_s)->isVisible());
        // Ends the drag on the header, which moves the list into the folder.
        QTest::mouseRelease(s.window(), Qt::LeftButton, {}, centerOf(s.item(u"folder_header_fld_hobbies"_s)));
        s.settle();
        QCOMPARE(s.controller().listById(u"list_groceries"_s)->folderId().value_or(QString()),
                 u"fld_hobbies"_s);
        // The folder was collapsed before the drop, so being open now is the drop's doing.
        QVERIFY(s.controller().folderById(u"fld_hobbies"_s)->isExpanded());

        // Over its own folder: no highlight, and the drop changes nothing. Over the zone: top level.
        row = s.item(u"list_list_groceries"_s);
        // The list now has its row inside the folder, so the item found earlier must not be used
        // any more.
        QVERIFY(row);
        const QPoint start = centerOf(row);
        // The drag is made by hand here, because its target, the zone, has no place on screen
        // until a drag is under way.
        QTest::mousePress(s.window(), Qt::LeftButton, {}, start);
        // Four steps of 3 px make 12 px downwards: enough to start the drag while the pointer
        // stays close to the row, over its own folder.
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(s.window(), start + QPoint(0, 3 * i));
        s.settle();
        QQuickItem *zone = s.item(u"move_out_of_folder_drop_zone"_s);
        // The zone shows because the dragged list has a folder to leave.
        QTRY_VERIFY(zone->isVisible());
        QVERIFY(!s.item(u"folder_fld_hobbies"_s)->property("listOver").toBool());
        const QPoint over = centerOf(zone);
        // Ten even steps take the pointer across, so the targets on the way see it enter and
        // leave. At i = 10 the sum is exactly the middle of the zone.
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(s.window(), start + (over - start) * i / 10);
        s.settle();
        QVERIFY(zone->property("listOver").toBool());
        QCOMPARE(findVisualItem(zone, u"move_out_of_folder_text"_s)->property("text").toString(),
                 u"Release to move to top level"_s);
        QTest::mouseRelease(s.window(), Qt::LeftButton, {}, over);
        s.settle();
        // An empty folder id means that the list is back at the top level.
        QVERIFY(!s.controller().listById(u"list_groceries"_s)->folderId());
        // The zone goes when the drag ends, and the list's row is found again at its new place.
        QTRY_VERIFY(!s.item(u"move_out_of_folder_drop_zone"_s)->isVisible());
        QVERIFY(s.item(u"list_list_groceries"_s));
    }

    void nothingDragsWithoutDragAndDrop()
    {
        // The desktop panel with drag and drop off. The gesture is the one that moves this list
        // into the folder in the test before, so the switch alone makes the difference.
        Sidebar s(false, false);
        QQuickItem *row = s.item(u"list_list_groceries"_s);
        pressAndMove(s.window(), centerOf(row), centerOf(s.item(u"folder_header_fld_hobbies"_s)));
        s.settle();
        QVERIFY(!row->property("dragging").toBool());
        QTest::mouseRelease(s.window(), Qt::LeftButton, {}, centerOf(s.item(u"folder_header_fld_hobbies"_s)));
        s.settle();
        QVERIFY(!s.controller().listById(u"list_groceries"_s)->folderId());
        // Tasks find no target either.
        const QString taskId = taskInList(s.controller(), u"list_groceries"_s);
        // The card belongs to the test and still drags with the switch off, so it is the rows that
        // must ignore it. The same move from Groceries to Travel is accepted in taskDropRules.
        s.holdTaskOver(taskId, s.item(u"list_list_travel"_s));
        QVERIFY(!s.item(u"list_list_travel"_s)->property("taskOver").toBool());
        QTest::mouseRelease(s.window(), Qt::LeftButton, {}, centerOf(s.item(u"list_list_travel"_s)));
        s.settle();
        QCOMPARE(s.controller().taskById(taskId)->listId(), u"list_groceries"_s);
    }

    void deleteListConfirmation()
    {
        Sidebar s;
        // A list with no tasks is needed for the message about an empty list, so the test makes
        // its own.
        s.controller().createList(u"Empty one"_s, QString());
        const QString id = s.controller().lists().constLast().id();
        s.settle();
        QQuickItem *row = s.item(u"list_"_s + id);
        hoverItem(s.window(), row);
        // The button is waited for twice: until it exists and then until it is visible, as
        // hovering the row brings it up.
        QTRY_VERIFY(s.item(u"delete_list_btn_"_s + id));
        QQuickItem *remove = s.item(u"delete_list_btn_"_s + id);
        QTRY_VERIFY(remove->isVisible());
        s.settle();
        clickItem(s.window(), remove);
        QObject *dialog = s.panel->findChild<QObject *>(u"delete_list_dialog"_s);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), u"Delete list"_s);
        // An empty list gets the short question, without a number and without the warning about
        // undoing.
        QCOMPARE(dialog->property("message").toString(), u"Delete empty list \"Empty one\"?"_s);
        // Cancel keeps it.
        clickItem(s.window(), s.item(u"delete_list_dialog_cancel_btn"_s));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // The list is still there, so the cancelled dialog deleted nothing.
        QVERIFY(s.controller().listById(id));

        // A list with tasks names their number, completed ones included; Delete removes it.
        const int tasks = s.controller().taskCountInList(u"list_groceries"_s);
        // The expected message says "tasks", which is right for two or more.
        QVERIFY(tasks > 1);
        row = s.item(u"list_list_groceries"_s);
        hoverItem(s.window(), row);
        QTRY_VERIFY(s.item(u"delete_list_btn_list_groceries"_s)->isVisible());
        s.settle();
        clickItem(s.window(), s.item(u"delete_list_btn_list_groceries"_s));
        QTRY_VERIFY(dialog->property("opened").toBool());
        // The same dialog object serves both lists, so its message must have been replaced when it
        // opened again.
        QCOMPARE(dialog->property("message").toString(),
                 u"Delete \"Weekly Groceries\" and its %1 tasks? This cannot be undone."_s.arg(tasks));
        clickItem(s.window(), s.item(u"delete_list_dialog_confirm_btn"_s));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QVERIFY(!s.controller().listById(u"list_groceries"_s));
    }

    void deleteFolderConfirmation()
    {
        Sidebar s;
        const QString id = u"fld_projects"_s;
        const int lists = s.controller().listCountInFolder(id);
        const int tasks = s.controller().taskCountInFolder(id);
        // The message below uses the plural for both numbers, so each has to be above one.
        QVERIFY(lists > 1 && tasks > 1);
        hoverItem(s.window(), s.item(u"folder_header_"_s + id));
        QTRY_VERIFY(s.item(u"delete_folder_btn_"_s + id)->isVisible());
        s.settle();
        clickItem(s.window(), s.item(u"delete_folder_btn_"_s + id));
        QObject *dialog = s.panel->findChild<QObject *>(u"delete_folder_dialog"_s);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), u"Delete folder"_s);
        // The chained calls fill the lowest place first: lists goes to %1 and tasks to %2.
        QCOMPARE(
            dialog->property("message").toString(),
            u"Delete \"Projects\" along with %1 lists and %2 tasks? This cannot be undone."_s.arg(lists).arg(
                tasks));
        clickItem(s.window(), s.item(u"delete_folder_dialog_confirm_btn"_s));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // The controller drops the folder at once; its item goes with the next settle, which also
        // sends the pending deletes.
        QVERIFY(!s.controller().folderById(id));
        s.settle();
        QVERIFY(!s.item(u"folder_"_s + id));
    }

    void syncButtonAndBanners()
    {
        Sidebar s;
        // Demo mode: no sync button, no banner.
        QVERIFY(!s.item(u"sidebar_sync_status_button"_s)->isVisible());
        QVERIFY(!s.item(u"offline_status_banner"_s)->isVisible());
        QVERIFY(!s.item(u"reauth_status_banner"_s)->isVisible());

        // Signs a user in without a repository behind the controller, so the signed-in header can
        // be tested with no server.
        TodoControllerTestAccess::signInWithoutRepository(
            s.controller(), AppUser(u"u1"_s, u"Test User"_s, u"test@example.com"_s));
        // The state is set through the test access, so the listeners are told by hand; the same
        // call follows each group of changes below.
        s.controller().notifyListeners();
        s.settle();
        QQuickItem *button = s.item(u"sidebar_sync_status_button"_s);
        QVERIFY(button->isVisible());
        QCOMPARE(button->property("ToolTip.text").toString().isEmpty(), true); // attached, read below
        // The tooltip text is read from the panel's view model.
        QObject *model = s.panel->property("viewModel").value<QObject *>();
        QCOMPARE(model->property("syncTooltip").toString(), u"Synced with Appwrite — click to refresh"_s);

        TodoControllerTestAccess::setOffline(s.controller(), true);
        // Two tasks marked as changed are the 2 in both "2 pending" texts below.
        TodoControllerTestAccess::queue(s.controller()).markTaskDirty(u"t1"_s);
        TodoControllerTestAccess::queue(s.controller()).markTaskDirty(u"t2"_s);
        s.controller().notifyListeners();
        s.settle();
        QQuickItem *banner = s.item(u"offline_status_banner"_s);
        QVERIFY(banner->isVisible());
        QCOMPARE(s.item(u"offline_status_banner_text"_s)->property("text").toString(),
                 u"Offline • 2 pending"_s);
        QCOMPARE(s.item(u"offline_status_banner_link"_s)->property("text").toString(), u"Retry"_s);
        QCOMPARE(model->property("syncTooltip").toString(), u"Offline (2 pending) — click to retry sync"_s);
        QVERIFY(s.item(u"sidebar_sync_pending_dot"_s)->isVisible());
        // Each banner's facts fit the sidebar whole, and its link sits level with the text.
        for (const bool expired : {false, true}) {
            TodoControllerTestAccess::setOffline(s.controller(), !expired);
            TodoControllerTestAccess::setRequiresReauth(s.controller(), expired);
            s.controller().notifyListeners();
            s.settle();
            const QString name = expired ? u"reauth_status_banner"_s : u"offline_status_banner"_s;
            QVERIFY(s.item(name)->isVisible());
            // Both banners name their parts alike, the banner's name plus "_text" or "_link", so
            // one loop can check the two.
            QQuickItem *text = s.item(name + u"_text"_s);
            QQuickItem *link = s.item(name + u"_link"_s);
            QVERIFY2(!text->property("truncated").toBool(), qPrintable(text->property("text").toString()));
            // Both middles are taken in window coordinates, since the two items may have different
            // parents and heights. A gap of 1 px is allowed for rounding: 100 and 100.5 pass, 100
            // and 102 do not.
            const qreal textMiddle = text->mapToScene(QPointF(0, text->height() / 2)).y();
            const qreal linkMiddle = link->mapToScene(QPointF(0, link->height() / 2)).y();
            QVERIFY2(qAbs(textMiddle - linkMiddle) <= 1,
                     qPrintable(u"%1: text at %2, link at %3"_s.arg(name).arg(textMiddle).arg(linkMiddle)));
        }
        // A long error text wraps in full instead of being cut.
        const QString longError =
            u"Save failed (will retry): AppwriteException: row_invalid_structure, Invalid document "
            u"structure: Unknown attribute: \"extra\" (400)"_s;
        TodoControllerTestAccess::setSyncStatus(s.controller(), longError);
        // Offline and expired are both turned off, leaving the sync message as the one thing to
        // report.
        TodoControllerTestAccess::setOffline(s.controller(), false);
        TodoControllerTestAccess::setRequiresReauth(s.controller(), false);
        s.controller().notifyListeners();
        s.settle();
        QQuickItem *message = s.item(u"sync_message_banner_text"_s);
        QVERIFY(message && message->isVisible());
        QCOMPARE(message->property("text").toString(), longError);
        QVERIFY(!message->property("truncated").toBool());
        // At least three lines prove that the text wrapped, and the banner must be at least as
        // tall as the text, or lines would stick out of it.
        QVERIFY(message->property("lineCount").toInt() > 2);
        QVERIFY(s.item(u"sync_message_banner"_s)->height() >= message->height());
        // Short names and addresses in the header are shown whole.
        QVERIFY(!s.item(u"sidebar_profile_name"_s)->property("truncated").toBool());
        QVERIFY(!s.item(u"sidebar_profile_email"_s)->property("truncated").toBool());
    }

    void themeToggle()
    {
        Sidebar s;
        // The mode is read first and compared with its opposite, so the test holds for either
        // starting mode.
        const bool dark = s.controller().isDarkMode();
        clickItem(s.window(), s.item(u"sidebar_theme_toggle"_s));
        QCOMPARE(s.controller().isDarkMode(), !dark);
    }

    void profileButtonOpensSettings()
    {
        Sidebar s;
        // A signal without arguments, so its count is all there is to check. The panel announces
        // the wish; opening the settings is left to the host.
        QSignalSpy open(s.panel, SIGNAL(openSettings()));
        clickItem(s.window(), s.item(u"sidebar_profile_button"_s));
        QCOMPARE(open.count(), 1);
    }

    // Only for scripts/screenshots.sh, which sets the folder to write to.
    void screenshot()
    {
        // Without the variable the test is skipped, not failed, so ordinary runs write no files.
        const QString dir = qEnvironmentVariable("VELKIN_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("VELKIN_SCREENSHOT_DIR not set");
        // The light and the dark pass each get a new sidebar, so the drags and the sign-in of the
        // first leave no trace in the second.
        for (const bool dark : {false, true}) {
            Sidebar s;
            if (dark)
                s.controller().toggleDarkMode();
            // The theme object is set beside the controller's mode, so the colours on screen match
            // it.
            s.fixture.theme->setDark(dark);
            s.controller().selectList(u"list_groceries"_s);
            // Collapsed on purpose: the next picture shows a list held over a closed folder.
            s.controller().toggleFolderExpanded(u"fld_hobbies"_s);
            s.settle();
            // Real time, not the manual clock: it gives the scene a moment to finish painting
            // before the window is grabbed.
            QTest::qWait(300);
            // The light pass writes sidebar.png and the dark one sidebar_dark.png, and the other
            // pictures follow the same pattern.
            const QString suffix = dark ? u"_dark"_s : QString();
            // Saving returns false if the file cannot be written, for example because the folder
            // does not exist, and that fails the test.
            QVERIFY(s.window()->grabWindow().save(dir + u"/sidebar"_s + suffix + u".png"_s));
            // A list held over a collapsed folder, with its floating card.
            pressAndMove(s.window(), centerOf(s.item(u"list_list_garden"_s)),
                         centerOf(s.item(u"folder_header_fld_hobbies"_s)) + QPoint(40, 0));
            QTest::qWait(300);
            QVERIFY(s.window()->grabWindow().save(dir + u"/sidebar_list_drag"_s + suffix + u".png"_s));
            // The release in the empty bottom right corner ends the drag without moving the list,
            // so the next picture starts from the same rows.
            QTest::mouseRelease(s.window(), Qt::LeftButton, {}, QPoint(990, 890));
            s.settle();
            // A task held over a list.
            s.holdTaskOver(taskInList(s.controller(), u"list_groceries"_s), s.item(u"list_list_travel"_s));
            QTest::qWait(300);
            QVERIFY(s.window()->grabWindow().save(dir + u"/sidebar_task_drag"_s + suffix + u".png"_s));
            QTest::mouseRelease(s.window(), Qt::LeftButton, {}, QPoint(990, 890));
            // Signed in and offline with pending changes: the header and the offline banner.
            TodoControllerTestAccess::signInWithoutRepository(
                s.controller(), AppUser(u"u1"_s, u"Test User"_s, u"test@example.com"_s));
            TodoControllerTestAccess::setOffline(s.controller(), true);
            // Two changed tasks give the banner a number to show.
            TodoControllerTestAccess::queue(s.controller()).markTaskDirty(u"t1"_s);
            TodoControllerTestAccess::queue(s.controller()).markTaskDirty(u"t2"_s);
            s.controller().notifyListeners();
            s.settle();
            QTest::qWait(300);
            QVERIFY(s.window()->grabWindow().save(dir + u"/sidebar_offline"_s + suffix + u".png"_s));
        }
    }
};

// The tests open a real window, so they need a GUI application, unlike the model tests, which run
// without one.
QTEST_MAIN(TstSidebarPanel)
#include "tst_sidebar_panel.moc"
