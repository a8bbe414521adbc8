// The task list pane and the detail pane in a real offscreen window, driven by mouse and keys.
#include "qml/tasks/task_detail_state.h"
#include "qml/tasks/task_view_clock.h"
#include "state/todo_controller_test_access.h"
#include "view_fixture.h"

#include <QColor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using velkin::test::ViewFixture;

namespace {

// Walks the visual tree depth first and returns the first visible match. A null root gives null,
// so calls can be nested: a missing card simply gives a missing chip.
QQuickItem *findDeep(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    // isVisible() also takes the ancestors into account, so an item inside a hidden parent counts
    // as absent. Tests use this to check that something is not shown.
    if (root->objectName() == name && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *hit = findDeep(child, name))
            return hit;
    return nullptr;
}

// Unlike findDeep() this counts hidden items as well, so cards a view holds back are included. The
// root must not be null.
int countDeep(QQuickItem *root, const QString &prefix)
{
    int n = root->objectName().startsWith(prefix) ? 1 : 0;
    for (QQuickItem *child : root->childItems())
        n += countDeep(child, prefix);
    return n;
}

const QString kWork = u"l_work"_s;

// Keys go to the window that has focus, and there to the item with active focus, so the field must
// be focused first. toLatin1() limits the text to Latin-1 characters.
void keyClicks(const QString &typed)
{
    QWindow *window = QGuiApplication::focusWindow();
    for (const QChar c : typed)
        QTest::keyClick(window, c.toLatin1());
}

// Sets id, title and createdAt over whatever extra holds, and puts the task in kWork unless extra
// names a list.
TodoTask task(const QString &id, const QString &title, const DateTime &now, TodoTask::Fields extra = {})
{
    extra.id = id;
    extra.title = title;
    if (extra.listId.isEmpty())
        extra.listId = kWork;
    extra.createdAt = now;
    return TodoTask(std::move(extra));
}

} // namespace

// Each test builds its own window through setUp(), acts on it with mouse and keys, and checks both
// the controller and the visible items. QML items are found by objectName, so renaming one there
// breaks the lookups here.
class TstTaskViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<ViewFixture> f;

    // Returns null for an item that is missing or not visible. The search starts at the window's
    // content item, and the entries of open menus and sheets are found this way too.
    QQuickItem *item(const QString &name)
    {
        QQuickItem *hit = findDeep(f->window()->contentItem(), name);
        if (!hit) {
            for (QObject *popupItem : f->window()->contentItem()->findChildren<QObject *>())
                Q_UNUSED(popupItem);
        }
        return hit;
    }
    // Clicks the centre of the item in scene coordinates, so the item has to be at its final place
    // already. On a null target QVERIFY2 returns only from this helper; the test is marked failed
    // but its next statements still run.
    void click(QQuickItem *target)
    {
        QVERIFY2(target, "item not found");
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(f->window(), Qt::LeftButton, {}, centre.toPoint());
        f->settle();
    }
    // A missing item gives a readable placeholder, so the comparison in the test fails with the
    // item's name in its output.
    QString text(const QString &name)
    {
        QQuickItem *hit = item(name);
        return hit ? hit->property("text").toString() : u"<missing %1>"_s.arg(name);
    }
    // Puts the clock, the tasks and the selected list in place before the QML is loaded, so the
    // pane is created with its final data. The qml argument must contain a brace for the anchors
    // to go behind.
    void setUp(QList<TodoTask> tasks, const QString &listId, const QByteArray &qml = "TaskListPane {}")
    {
        f = std::make_unique<ViewFixture>();
        TaskViewClock::setClock(&f->clock);
        TodoControllerTestAccess::setWorkspace(
            *f->controller, {}, {TodoList({.id = kWork, .title = u"Work"_s})}, std::move(tasks));
        f->controller->selectList(listId);
        // Compiling the files first lets the inline wrapper resolve them as module types.
        for (const char *file : {"TaskListPane", "TaskDetailPane"})
            QQmlComponent(f->engine.get(), QUrl(u"qrc:/Velkin/tasks/%1.qml"_s.arg(QLatin1String(file))));
        // Only the first brace gets the anchors: "TaskListPane {}" becomes "TaskListPane {
        // anchors.fill: parent; }". Later or nested items keep the size they state.
        QByteArray body(qml);
        body.insert(body.indexOf('{') + 1, " anchors.fill: parent; "); // the pane fills the window
        QObject *root = f->load("import QtQuick\nimport Velkin\nItem {\n"
                                "Loader { source: \"qrc:/Velkin/tasks/TaskCard.qml\"; active: false }\n"
                                + body + "\n}");
        if (!root) {
            // The wrapper only says "not a type"; the file's own errors say why.
            for (const char *file : {"TaskListPane", "TaskDetailPane"}) {
                // Loads each pane file by itself, so that its own compile errors reach the test
                // output.
                QQmlComponent c(f->engine.get(),
                                QUrl(u"qrc:/Velkin/tasks/%1.qml"_s.arg(QLatin1String(file))));
                if (c.isError())
                    qWarning().noquote() << c.errorString();
            }
        }
        // A failure here leaves only setUp(), so the calling test carries on with a fixture that
        // has no loaded root.
        QVERIFY(root);
        QTest::qWait(0);
        f->settle();
    }
    // Items a ListView creates exist only after its next polish; waiting for rendering is fine.
    QQuickItem *waitItem(const QString &name)
    {
        // A time-out shows as the null item the caller checks.
        (void)QTest::qWaitFor([&] { return item(name) != nullptr; });
        return item(name);
    }
    // Popups slide or fade in; clicks land where they end.
    bool waitOpened(const QString &popupName)
    {
        // A popup is a QObject but not an item, so walking childItems() cannot find it; this goes
        // through the object tree instead. The content item is the second place to look.
        QObject *popup = f->window()->findChild<QObject *>(popupName);
        if (!popup)
            popup = f->window()->contentItem()->findChild<QObject *>(popupName);
        // "opened" turns true only when the enter transition has finished, while "visible" is
        // already true during it.
        return popup && QTest::qWaitFor([&] { return popup->property("opened").toBool(); });
    }
    bool waitClosed(const QString &popupName)
    {
        // A popup that cannot be found gives false, so a misspelt name is not taken for a closed
        // popup. "visible" stays true until the exit transition is over.
        QObject *popup = f->window()->findChild<QObject *>(popupName);
        return popup && QTest::qWaitFor([&] { return !popup->property("visible").toBool(); });
    }
    // Adds to what the field already holds, since nothing is cleared here. Tests that need an
    // empty field have to empty it first.
    void typeInto(const QString &name, const QString &typed)
    {
        QQuickItem *field = item(name);
        QVERIFY2(field, qPrintable(name));
        field->forceActiveFocus();
        keyClicks(typed);
        f->settle();
    }

private Q_SLOTS:
    // The view clock points into the fixture, so it is set to null once the fixture is gone and
    // the next test starts without a stale pointer.
    void cleanup()
    {
        f.reset();
        TaskViewClock::setClock(nullptr);
    }

    void quickAddFollowsListAndToggles_data()
    {
        // The first three columns are the input, the selected list and the two chips; the rest
        // describe the task that should result.
        QTest::addColumn<QString>("listId");
        QTest::addColumn<bool>("today");
        QTest::addColumn<bool>("important");
        QTest::addColumn<QString>("expectedList");
        QTest::addColumn<bool>("expectDue");
        QTest::addColumn<bool>("expectImportant");
        QTest::addColumn<bool>("expectMyDay");
        QTest::newRow("custom, no toggles") << kWork << false << false << kWork << false << false << false;
        QTest::newRow("custom, Today and Important")
            << kWork << true << true << kWork << true << true << false;
        // A smart list cannot own a task, so the new one goes to the Tasks list and gets what
        // makes it show up in the chosen view: a due date, importance or My Day.
        QTest::newRow("My Day") << SmartListIds::myDay << false << false << SmartListIds::tasks << true
                                << false << true;
        QTest::newRow("Planned") << SmartListIds::planned << false << false << SmartListIds::tasks << true
                                 << false << false;
        QTest::newRow("Important") << SmartListIds::important << false << false << SmartListIds::tasks
                                   << false << true << false;
    }
    void quickAddFollowsListAndToggles()
    {
        QFETCH(QString, listId);
        QFETCH(bool, today);
        QFETCH(bool, important);
        setUp({}, listId);
        // A title of blanks only must add nothing on Return, and the typed blanks must stay in the
        // field.
        typeInto(u"quickAddField"_s, u"   "_s);
        QTest::keyClick(f->window(), Qt::Key_Return);
        f->settle();
        QCOMPARE(f->controller->allTasks().size(), 0);
        QCOMPARE(item(u"quickAddField"_s)->property("text").toString(), u"   "_s);
        QVERIFY(item(u"quickAddButton"_s)); // the field is not empty

        // Emptied through the property because typeInto() would append to the blanks.
        item(u"quickAddField"_s)->setProperty("text", QString());
        // The blanks around the title are there to show that submitting trims them.
        typeInto(u"quickAddField"_s, u"  Water plants "_s);
        if (today)
            click(item(u"quickAddTodayChip"_s));
        if (important)
            click(item(u"quickAddImportantChip"_s));
        // Clicking a chip can take the focus away, and Return has to reach the field to submit.
        item(u"quickAddField"_s)->forceActiveFocus();
        QTest::keyClick(f->window(), Qt::Key_Return);
        f->settle();

        QCOMPARE(f->controller->allTasks().size(), 1);
        const TodoTask added = f->controller->allTasks().constFirst();
        QCOMPARE(added.title(), u"Water plants"_s);
        QTEST(added.listId(), "expectedList");
        QTEST(added.dueDate().has_value(), "expectDue");
        // The due date is the start of the day on the fixture's clock, not the time of adding.
        if (added.dueDate())
            QCOMPARE(*added.dueDate(), f->clock.now().startOfLocalDay());
        QTEST(added.isImportant(), "expectImportant");
        // For lists other than My Day the expression is false whatever isTaskInMyDay() says, so
        // only the My Day row checks membership.
        QTEST(f->controller->isTaskInMyDay(added) && listId == SmartListIds::myDay, "expectMyDay");
        QCOMPARE(item(u"quickAddField"_s)->property("text").toString(), QString());
        // The toggles reset after a submit.
        QCOMPARE(f->window()->contentItem()->childItems().constFirst()->property("quickAddToday").toBool(),
                 false);
        QVERIFY(waitItem(u"task_"_s + added.id())); // cards appear when the list polishes
    }

    void subtitlePillAndCollapse()
    {
        const DateTime now = DateTime::fromLocal(2025, 3, 9, 12, 0);
        // One open and one completed task give both halves of the subtitle and a pill to collapse.
        setUp({task(u"a"_s, u"Open one"_s, now), task(u"b"_s, u"Done one"_s, now, {.isCompleted = true})},
              kWork);
        QCOMPARE(text(u"paneSubtitle"_s), u"1 open • 1 completed"_s);
        QCOMPARE(text(u"completedPillLabel"_s), u"Completed  1"_s);
        QVERIFY(waitItem(u"task_b"_s));
        click(item(u"completedPill"_s));
        QVERIFY(!f->controller->showCompleted());
        // The card leaves only after the view has updated, so this check is retried.
        QTRY_VERIFY(!item(u"task_b"_s));
        // Collapsing hides the cards but not the count, and the open task left in the list keeps
        // the empty-state banner away.
        QCOMPARE(text(u"completedPillLabel"_s), u"Completed  1"_s);
        QVERIFY(!item(u"emptyStateBanner"_s));
    }

    void emptyStates_data()
    {
        // An empty search column means the plain empty list; otherwise that text is set as the
        // query before the texts are read.
        QTest::addColumn<QString>("listId");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("line");
        QTest::newRow("custom") << kWork << QString() << u"Nothing in \"Work\" yet"_s
                                << u"Use the \"Add a task\" bar below to capture your next item."_s;
        QTest::newRow("My Day") << SmartListIds::myDay << QString() << u"Nothing in \"My Day\" yet"_s
                                << u"Use the \"Add a task\" bar below to capture your next item."_s;
        QTest::newRow("search") << kWork << u" zebra "_s << u"No matching tasks"_s
                                << u"Try another keyword or clear the search box."_s;
    }
    void emptyStates()
    {
        QFETCH(QString, listId);
        QFETCH(QString, search);
        setUp({}, listId);
        if (!search.isEmpty()) {
            f->controller->setSearchQuery(search);
            f->settle();
            // The title shows the query as typed, with the blanks around "zebra". Adding tasks and
            // suggestions are not offered while searching.
            QCOMPARE(text(u"paneTitle"_s), u"Search: \"%1\""_s.arg(search));
            QVERIFY(!item(u"quickAddBar"_s));
            QVERIFY(!item(u"suggestionsButton"_s));
        }
        QTEST(text(u"emptyStateTitle"_s), "title");
        QTEST(text(u"emptyStateText"_s), "line");
    }

    void inlineRenameCommitsAndCancels()
    {
        setUp({}, kWork);
        click(item(u"listTitleLabel"_s));
        // The editor has to own the focus before any typing, or the keys would go elsewhere.
        QTRY_VERIFY(item(u"listTitleEditor"_s) && item(u"listTitleEditor"_s)->hasActiveFocus());
        keyClicks(u"Errands"_s); // replaces the selected title
        QTest::keyClick(f->window(), Qt::Key_Escape);
        f->settle();
        // Escape drops the typed name and closes the editor; the second pass below shows that
        // Return saves it.
        QCOMPARE(f->controller->listById(kWork)->title(), u"Work"_s);
        QVERIFY(!item(u"listTitleEditor"_s));

        click(item(u"listTitleLabel"_s));
        QTRY_VERIFY(item(u"listTitleEditor"_s) && item(u"listTitleEditor"_s)->hasActiveFocus());
        // Typed with blanks around it, while the stored title must be "Errands" without them.
        keyClicks(u"  Errands "_s);
        QTest::keyClick(f->window(), Qt::Key_Return);
        f->settle();
        QCOMPARE(f->controller->listById(kWork)->title(), u"Errands"_s);
        QCOMPARE(text(u"listTitleLabel"_s), u"Errands"_s);
    }

    void deleteListAsksWithTheTaskCount()
    {
        const DateTime now = DateTime::fromLocal(2025, 3, 9, 12, 0);
        // The only task is completed and still counts, so the dialog must say "1 task" in the
        // singular.
        setUp({task(u"b"_s, u"Done one"_s, now, {.isCompleted = true})}, kWork);
        click(item(u"sortMenuButton"_s));
        // The entry is clicked only when the menu has finished opening, as its position is still
        // changing before that.
        QVERIFY(waitOpened(u"sortMenu"_s));
        click(item(u"deleteListEntry"_s));
        QVERIFY(waitOpened(u"deleteListDialog"_s));
        QCOMPARE(text(u"deleteListDialog_message"_s),
                 u"Delete \"Work\" and its 1 task? This cannot be undone."_s);
        click(item(u"deleteListDialog_cancel_btn"_s));
        QVERIFY(waitClosed(u"deleteListDialog"_s));
        // Cancel must leave the list in place. The same path is then taken again and confirmed.
        QVERIFY(f->controller->listById(kWork));
        // A title that looks like a placeholder stays what it is.
        f->controller->renameList(kWork, u"%2 off"_s);
        f->settle();
        click(item(u"sortMenuButton"_s));
        QVERIFY(waitOpened(u"sortMenu"_s));
        click(item(u"deleteListEntry"_s));
        QVERIFY(waitOpened(u"deleteListDialog"_s));
        // If the title were filled in before the count by chained arg() calls, the "%2" in it
        // would be replaced by the number.
        QCOMPARE(text(u"deleteListDialog_message"_s),
                 u"Delete \"%2 off\" and its 1 task? This cannot be undone."_s);
        click(item(u"deleteListDialog_confirm_btn"_s));
        QTRY_VERIFY(!f->controller->listById(kWork));
    }

    void sortMenuSetsTheOptionAndHidesDeleteDuringSearch()
    {
        const DateTime now = DateTime::fromLocal(2025, 3, 9, 12, 0);
        setUp({task(u"a"_s, u"Alpha"_s, now)}, kWork);
        // The query matches "Alpha", so the pane shows a search result with a row in it. Sorting
        // stays available there, but deleting the list does not.
        f->controller->setSearchQuery(u"alp"_s);
        f->settle();
        click(item(u"sortMenuButton"_s));
        QVERIFY(waitOpened(u"sortMenu"_s));
        QVERIFY(!item(u"deleteListEntry"_s));
        click(item(u"sort_alphabetical"_s));
        QCOMPARE(f->controller->sortOption(), TaskSortOption::alphabetical);
    }

    // The due chip as the row's due state has it: hidden without a date, a warning on an open
    // task past its day (a completed one keeps the plain date), the accent on today's date.
    void dueChipFollowsTheDueState_data()
    {
        // With hasDue false the day offset is not used. The columns from shown onwards are what
        // the chip must look like.
        QTest::addColumn<bool>("hasDue");
        QTest::addColumn<int>("dueInDays"); // from today
        QTest::addColumn<bool>("completed");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("emphasized");
        QTest::addColumn<QByteArray>("colorOf"); // the card property the chip's colour is; "" to skip
        QTest::newRow("no due date") << false << 0 << false << false << QString() << false << QByteArray();
        QTest::newRow("due tomorrow")
            << true << 1 << false << true << u"calendar_today"_s << false << QByteArray("mutedColor");
        QTest::newRow("due today") << true << 0 << false << true << u"calendar_today"_s << false
                                   << QByteArray("accentColor");
        QTest::newRow("overdue") << true << -1 << false << true << u"warning_amber"_s << true << QByteArray();
        // The same date as in the overdue row, but the completed task gets the calendar icon in
        // the muted colour and no emphasis.
        QTest::newRow("completed, due yesterday")
            << true << -1 << true << true << u"calendar_today"_s << false << QByteArray("mutedColor");
    }
    void dueChipFollowsTheDueState()
    {
        QFETCH(bool, hasDue);
        QFETCH(int, dueInDays);
        QFETCH(bool, completed);
        QFETCH(bool, shown);
        QFETCH(QString, icon);
        QFETCH(bool, emphasized);
        QFETCH(QByteArray, colorOf);
        const DateTime now = DateTime::fromLocal(2025, 3, 9, 12, 0);
        TodoTask::Fields fields {.isCompleted = completed};
        // Dates are whole days counted from the clock's day: -1 is the start of 8 March and 1 the
        // start of 10 March.
        if (hasDue)
            fields.dueDate = now.startOfLocalDay().addFixedDays(dueInDays);
        setUp({task(u"a"_s, u"Alpha"_s, now, fields)}, kWork);
        QQuickItem *card = waitItem(u"task_a"_s);
        QVERIFY(card);
        // Searched inside the card, so a chip of another card cannot match. A hidden chip comes
        // back as null, which the next line compares with shown.
        QQuickItem *chip = findDeep(card, u"dueChip"_s);
        QCOMPARE(chip != nullptr, shown);
        if (!chip)
            return;
        QCOMPARE(chip->property("icon").toString(), icon);
        QCOMPARE(chip->property("emphasized").toBool(), emphasized);
        // Compared with the card's own colour property instead of a fixed value, so a change of
        // palette does not break the test.
        if (!colorOf.isEmpty())
            QCOMPARE(chip->property("chipColor").value<QColor>(), card->property(colorOf).value<QColor>());
    }

    void cardCircleAndStarCallTheController()
    {
        const DateTime now = DateTime::fromLocal(2025, 3, 9, 12, 0);
        // One task covers three parts of the card: a date one day past, one of two steps done, and
        // a note of white space only, which must not show the note icon.
        setUp({task(u"a"_s, u"Alpha"_s, now,
                    {.dueDate = now.startOfLocalDay().addFixedDays(-1),
                     .note = u" \n"_s,
                     .steps = {TaskStep(u"s1"_s, u"x"_s, true), TaskStep(u"s2"_s, u"y"_s)}})},
              kWork);
        QQuickItem *card = waitItem(u"task_a"_s);
        QVERIFY(card);
        QCOMPARE(findDeep(findDeep(card, u"dueChip"_s), u"chipText"_s)->property("text").toString(),
                 u"Overdue • Yesterday"_s);
        QCOMPARE(findDeep(findDeep(card, u"stepsChip"_s), u"chipText"_s)->property("text").toString(),
                 u"1 of 2"_s);
        QVERIFY(!findDeep(card, u"noteIcon"_s));
        // The circle and the star act on their own: neither tap opens the task as well.
        QObject *pane = item(u"task_list_pane"_s);
        QVERIFY(pane);
        // openTask is declared in QML and has no C++ member to point to, so the spy takes the
        // signal by its text signature.
        QSignalSpy opened(pane, SIGNAL(openTask(QString)));
        click(findDeep(card, u"importanceStar"_s));
        QVERIFY(f->controller->taskById(u"a"_s)->isImportant());
        // The card is looked up again after each click, because the change may have moved or
        // rebuilt it and the old pointer could be stale.
        click(findDeep(item(u"task_a"_s), u"completionCircle"_s));
        QVERIFY(f->controller->taskById(u"a"_s)->isCompleted());
        QCOMPARE(opened.count(), 0);
        // Tapping the title must open the task. This also proves that the spy works and that the
        // zero above means something.
        click(findDeep(item(u"task_a"_s), u"taskTitle"_s));
        QCOMPARE(opened.count(), 1);
    }

    void reminderRowShowsItsTimeInTheDesktopColumn()
    {
        // The pane is wrapped in an Item, which takes the anchors that setUp() inserts. The pane
        // itself keeps its width of 336.
        const DateTime now = DateTime::fromLocal(2025, 3, 9, 12, 0);
        // A reminder on another day has the longest label; the desktop column is 336 wide.
        setUp({task(u"a"_s, u"Alpha"_s, now, {.reminderAt = DateTime::fromLocal(2025, 3, 12, 9, 0)})}, kWork,
              "Item { TaskDetailPane { width: 336; height: 700 } }");
        f->controller->selectTask(u"a"_s);
        f->settle();
        QQuickItem *label = findDeep(item(u"task_detail_remind_me_row"_s), u"actionLabel"_s);
        QVERIFY(label);
        // Checks the end of the label, where the time stands, as that part is lost first when the
        // text is cut.
        QVERIFY(label->property("text").toString().endsWith(u"09:00"_s));
        // The message collects the label's geometry, so a failure shows by how much the text
        // missed the column.
        QVERIFY2(!label->property("truncated").toBool(),
                 qPrintable(label->property("text").toString() + u" in "_s + QString::number(label->width())
                            + u" of "_s + QString::number(label->property("implicitWidth").toReal())
                            + u" h "_s + QString::number(label->height()) + u" lines "_s
                            + label->property("lineCount").toString() + u" wrap "_s
                            + label->property("wrapMode").toString()));
    }

    // One long walk through the pane on a single task. Later steps build on earlier ones, so their
    // order matters: the reminder sheet, for example, depends on the task having been put in My
    // Day.
    void detailPaneEdits()
    {
        const DateTime now = DateTime::fromLocal(2025, 3, 9, 12, 0);
        setUp({task(u"a"_s, u"Alpha"_s, now)}, kWork, "TaskDetailPane { width: 380; height: 700 }");
        f->controller->selectTask(u"a"_s);
        f->settle();
        QQuickItem *title = item(u"detailTitleField"_s);
        QCOMPARE(title->property("text").toString(), u"Alpha"_s);
        title->forceActiveFocus();
        // Selects the whole title and deletes it. The field is then empty while the task keeps
        // "Alpha".
        QTest::keyClick(f->window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(f->window(), Qt::Key_Delete);
        f->settle();
        QCOMPARE(f->controller->taskById(u"a"_s)->title(), u"Alpha"_s); // empty titles are ignored
        QCOMPARE(title->property("text").toString(), QString());
        keyClicks(u"Beta"_s);
        // No Return is pressed, so this shows that the title is saved while typing.
        QCOMPARE(f->controller->taskById(u"a"_s)->title(), u"Beta"_s);

        typeInto(u"addStepField"_s, u"Step one"_s);
        QTest::keyClick(f->window(), Qt::Key_Return);
        f->settle();
        QCOMPARE(f->controller->taskById(u"a"_s)->steps().size(), 1);
        QCOMPARE(item(u"addStepField"_s)->property("text").toString(), QString());
        // The id is made when the step is added, so it is read back to find the row named after
        // it.
        const QString stepId = f->controller->taskById(u"a"_s)->steps().constFirst().id();
        click(findDeep(item(u"step_"_s + stepId), u"stepToggle"_s));
        QVERIFY(f->controller->taskById(u"a"_s)->steps().constFirst().isCompleted());
        click(findDeep(item(u"step_"_s + stepId), u"stepDelete"_s));
        QCOMPARE(f->controller->taskById(u"a"_s)->steps().size(), 0);

        click(item(u"task_detail_my_day_row"_s));
        QVERIFY(f->controller->isTaskInMyDay(*f->controller->taskById(u"a"_s)));
        QCOMPARE(findDeep(item(u"task_detail_my_day_row"_s), u"actionLabel"_s)->property("text").toString(),
                 u"Added to My Day"_s);

        typeInto(u"detailNoteField"_s, u"  "_s);
        // Blanks are kept as typed in a note, unlike in the titles of new tasks, which are
        // trimmed.
        QCOMPARE(f->controller->taskById(u"a"_s)->note(), u"  "_s);

        click(item(u"task_detail_due_row"_s));
        QVERIFY(waitOpened(u"dueOptionsSheet"_s));
        // The clock stands at 9 March, so tomorrow is the start of 10 March.
        click(item(u"due_tomorrow"_s));
        QVERIFY(waitClosed(u"dueOptionsSheet"_s));
        QTRY_COMPARE(f->controller->taskById(u"a"_s)->dueDate(),
                     std::optional(DateTime::fromLocal(2025, 3, 10)));
        QCOMPARE(findDeep(item(u"task_detail_due_row"_s), u"actionLabel"_s)->property("text").toString(),
                 u"Due Tomorrow"_s);

        // In My Day the reminder sheet offers times of today.
        click(item(u"task_detail_remind_me_row"_s));
        QVERIFY(waitOpened(u"reminderOptionsSheet"_s));
        QVERIFY(!item(u"reminder_pick_date_and_time"_s));
        // At noon "later today" means 18:00 on the same day.
        click(item(u"reminder_later_today"_s));
        QVERIFY(waitClosed(u"reminderOptionsSheet"_s));
        QTRY_COMPARE(f->controller->taskById(u"a"_s)->reminderAt(),
                     std::optional(DateTime::fromLocal(2025, 3, 9, 18, 0)));

        click(item(u"deleteTask"_s));
        // Clicking delete here removes the task at once, with no dialog in between.
        QVERIFY(!f->controller->taskById(u"a"_s));
    }

    void reminderPresets_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QTime>("later");
        QTest::addColumn<QTime>("oneHour");
        // At 18:00 that time is no longer ahead, so the next one, 21:00, is offered; from 21:00 on
        // it is 23:30. One hour after 23:10 would fall on the next day, so the result stops at
        // 23:55.
        QTest::newRow("18:00") << 18 << 0 << QTime(21, 0) << QTime(19, 0);
        QTest::newRow("20:59") << 20 << 59 << QTime(21, 0) << QTime(21, 59);
        QTest::newRow("21:00") << 21 << 0 << QTime(23, 30) << QTime(22, 0);
        QTest::newRow("23:10") << 23 << 10 << QTime(23, 30) << QTime(23, 55);
    }
    void reminderPresets()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        // The 30 seconds show that the results are cut to full minutes: 18:00:30 plus one hour
        // must give exactly 19:00.
        const DateTime now = DateTime::fromLocal(2025, 3, 9, hour, minute, 30);
        QCOMPARE(TaskDetailState::laterToday(now), [&] {
            QFETCH(QTime, later);
            return DateTime::fromLocal(QDate(2025, 3, 9), later);
        }());
        QTEST(TaskDetailState::inOneHour(now).localTime(), "oneHour");
    }

    void suggestionsSheetAddsToMyDay()
    {
        const DateTime now = DateTime::fromLocal(2025, 3, 9, 12, 0);
        // The second task names a list that does not exist in the workspace, and the sheet has to
        // offer it all the same.
        setUp({task(u"a"_s, u"Alpha"_s, now), task(u"b"_s, u"Beta"_s, now, {.listId = u"gone"_s})},
              SmartListIds::myDay);
        click(item(u"suggestionsButton"_s));
        QVERIFY(waitOpened(u"my_day_suggestions_sheet"_s));
        // Rows keep clear of the sheet's sides: the text and the "+" are not at its edges.
        QQuickItem *plus = item(u"addToMyDay_a"_s);
        QQuickItem *row = item(u"suggestion_a"_s);
        // Mapped to scene coordinates because the button's own position is relative to its row. At
        // least 16 pixels must remain free on either side.
        const QRectF plusRect = plus->mapRectToScene(QRectF(0, 0, plus->width(), plus->height()));
        const QPointF rowLeft = row->mapToScene(QPointF(0, 0));
        QVERIFY2(rowLeft.x() >= 16, qPrintable(QString::number(rowLeft.x())));
        QVERIFY2(plusRect.right() <= f->window()->width() - 16,
                 qPrintable(QString::number(plusRect.right())));
        click(item(u"addToMyDay_a"_s));
        QVERIFY(f->controller->isTaskInMyDay(*f->controller->taskById(u"a"_s)));
        QTRY_VERIFY(item(u"task_a"_s)); // in the list behind the sheet at once
        // An added task leaves the suggestions while the sheet stays open. After the second one
        // the sheet shows its empty text.
        QTRY_VERIFY(!item(u"addToMyDay_a"_s));
        click(item(u"addToMyDay_b"_s));
        QTRY_VERIFY(item(u"suggestionsEmpty"_s));
    }

    // Another list whose rows share nothing with the shown ones: its rows from the top, each card
    // showing its own task (the view rebinds the cards it took down to the new rows).
    void anotherListShowsItsOwnRowsFromTheTop()
    {
        const DateTime now = DateTime::fromLocal(2025, 3, 9, 12, 0);
        const QString home = u"l_home"_s;
        QList<TodoTask> tasks;
        // Even indexes go to Work and odd ones to Home, 300 each, so the two lists have no row in
        // common.
        for (int i = 0; i < 600; ++i)
            tasks << task(u"t%1"_s.arg(i), u"Task %1"_s.arg(i), now.addSecs(-i * 60),
                          {.listId = i % 2 ? home : kWork});
        setUp(tasks, kWork);
        // setUp() creates only the Work list, so the workspace is replaced by one that has both
        // lists and the same tasks.
        TodoControllerTestAccess::setWorkspace(
            *f->controller, {},
            {TodoList({.id = kWork, .title = u"Work"_s}), TodoList({.id = home, .title = u"Home"_s})}, tasks);
        f->controller->selectList(kWork);
        f->settle();
        QQuickItem *view = waitItem(u"taskListView"_s);
        QVERIFY(view);
        // A ListView's content does not have to start at 0, so the distance scrolled is contentY
        // less originY.
        const auto fromTop = [view] {
            return view->property("contentY").toReal() - view->property("originY").toReal();
        };
        QMetaObject::invokeMethod(view, "positionViewAtEnd");
        f->settle();
        // Confirms that the view really is far down; otherwise being at the top after the switch
        // would prove nothing.
        QVERIFY(fromTop() > 1000);

        f->controller->selectList(home);
        f->settle();
        QCOMPARE(fromTop(), 0.0);
        // Home holds the odd indexes, so t1, t3 up to t11 are its first six rows.
        for (int i = 1; i < 12; i += 2) {
            QQuickItem *card = waitItem(u"task_t%1"_s.arg(i));
            QVERIFY2(card, qPrintable(QString::number(i)));
            // The name alone is not enough: a reused card could have the new name and still show
            // the old title.
            QCOMPARE(findDeep(card, u"taskTitle"_s)->property("text").toString(), u"Task %1"_s.arg(i));
        }
        QVERIFY(!item(u"task_t0"_s));
    }

    // From a full list to one of two tasks: the cards the view keeps for later show no task of the
    // list left, neither on screen nor to a lookup by name, once the switch has been handled.
    void aShorterListLeavesNoCardOfTheLastOne()
    {
        const DateTime now = DateTime::fromLocal(2025, 3, 9, 12, 0);
        const QString few = u"l_few"_s;
        QList<TodoTask> tasks;
        for (int i = 0; i < 60; ++i)
            tasks << task(u"t%1"_s.arg(i), u"Task %1"_s.arg(i), now.addSecs(-i * 60), {.listId = kWork});
        tasks << task(u"f0"_s, u"Few 0"_s, now, {.listId = few})
              << task(u"f1"_s, u"Few 1"_s, now.addSecs(-60), {.listId = few});
        setUp(tasks, kWork);
        TodoControllerTestAccess::setWorkspace(
            *f->controller, {},
            {TodoList({.id = kWork, .title = u"Work"_s}), TodoList({.id = few, .title = u"Few"_s})}, tasks);
        f->controller->selectList(kWork);
        f->settle();
        // Cards of the full list must exist before the switch, or there would be none to leave
        // behind.
        QVERIFY(waitItem(u"task_t0"_s));
        QVERIFY(waitItem(u"task_t5"_s));

        f->controller->selectList(few);
        f->settle();
        QVERIFY(waitItem(u"task_f0"_s));
        QVERIFY(waitItem(u"task_f1"_s));
        // Goes through all 60 names, since any of the old cards might have been kept.
        for (int i = 0; i < 60; ++i)
            QVERIFY2(!item(u"task_t%1"_s.arg(i)), qPrintable(QString::number(i)));

        // And back: the kept cards show the full list's tasks again.
        f->controller->selectList(kWork);
        f->settle();
        for (int i = 0; i < 6; ++i) {
            QQuickItem *card = waitItem(u"task_t%1"_s.arg(i));
            QVERIFY2(card, qPrintable(QString::number(i)));
            QCOMPARE(findDeep(card, u"taskTitle"_s)->property("text").toString(), u"Task %1"_s.arg(i));
        }
        QVERIFY(!item(u"task_f0"_s));
    }

    void tenThousandTasksCreateOnlyVisibleCards()
    {
        const DateTime now = DateTime::fromLocal(2025, 3, 9, 12, 0);
        QList<TodoTask> tasks;
        for (int i = 0; i < 10000; ++i)
            tasks << task(u"t%1"_s.arg(i), u"Task %1"_s.arg(i), now);
        setUp(tasks, kWork);
        QCOMPARE(text(u"paneSubtitle"_s), u"10000 open"_s);
        QVERIFY(waitItem(u"task_t0"_s));
        // Hidden cards count as well, so the limit of 100 also covers those the view keeps in
        // reserve.
        const int cards = countDeep(f->window()->contentItem(), u"task_t"_s);
        QVERIFY2(cards > 0 && cards < 100, qPrintable(QString::number(cards)));
        // Saves a picture to look at; whether saving worked is not checked.
        f->window()->grabWindow().save(u"/tmp/velkin-task-list-10000.png"_s);
    }

    void cardDragCarriesTheTaskId()
    {
        const DateTime now = DateTime::fromLocal(2025, 3, 9, 12, 0);
        setUp({task(u"a"_s, u"Alpha"_s, now)}, kWork,
              "TaskListPane { enableDragAndDrop: true }\n"
              "DropArea { objectName: \"target\"; x: 0; y: 0; width: 1280; height: 720; keys: "
              "[\"application/x-velkin-task\"]\n"
              "  property string sourceId; property string data; property var dropKeys: []\n"
              "  onDropped: drop => { sourceId = drop.source.taskId; dropKeys = drop.keys;"
              " data = drop.getDataAsString(\"application/x-velkin-task\"); drop.accept() } }");
        QQuickItem *card = waitItem(u"task_a"_s);
        QVERIFY(card);
        QObject *target = f->window()->findChild<QObject *>(u"target"_s);
        QVERIFY(target);
        // Starts from the card's centre in window coordinates, with at moving along as the
        // pointer's position.
        QPoint at = card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint();
        QTest::mousePress(f->window(), Qt::LeftButton, {}, at);
        // Twelve small steps add up to 120 pixels left and 240 down. Moving in steps lets the drag
        // start and be followed, which a single jump may not do.
        for (int i = 0; i < 12; ++i) {
            at += QPoint(-10, 20);
            QTest::mouseMove(f->window(), at);
            f->settle();
        }
        QVERIFY(findDeep(f->window()->contentItem(), u"taskDragFeedback"_s)); // floats while dragging
        QTest::mouseRelease(f->window(), Qt::LeftButton, {}, at);
        f->settle();
        // The drop area covers the window, so the release lands in it wherever the card ended. The
        // id comes from the drag source, and the key is what tells a task drag from others.
        QCOMPARE(target->property("sourceId").toString(), u"a"_s);
        QVERIFY(target->property("dropKeys").toStringList().contains(u"application/x-velkin-task"_s));
        QVERIFY(!f->controller->taskById(u"a"_s)->isCompleted()); // a drag is not a tap
    }

    // Not a check: pictures of the panes on the demo workspace for looking at
    // (scripts/screenshots.sh sets VELKIN_SCREENSHOT_DIR).
    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void screenshots()
    {
        QFETCH(bool, dark);
        const QString dir = qEnvironmentVariable("VELKIN_SCREENSHOT_DIR");
        // Without a target directory there is nothing to produce, so a normal run skips both rows.
        if (dir.isEmpty())
            QSKIP("VELKIN_SCREENSHOT_DIR not set");
        const QString suffix = dark ? u"-dark"_s : QString();
        const auto shoot = [&](const QString &listId, const QByteArray &qml, QSize size,
                               const QString &name) {
            // Assigning a new fixture directly would construct it before the old one is destroyed,
            // and the old destructor would then clear the singletons the new one uses.
            f.reset(); // a fixture's destructor clears the QML singletons
            f = std::make_unique<ViewFixture>(DateTime::fromLocal(2025, 3, 9, 16, 30));
            TaskViewClock::setClock(&f->clock);
            f->controller->enterDemoMode();
            // The controller only has a toggle, so it is used only when its mode differs from the
            // wanted one.
            if (dark != f->controller->isDarkMode())
                f->controller->toggleDarkMode();
            f->theme->setDark(dark); // the app entry keeps the theme on the controller's switch
            f->controller->selectList(listId);
            f->controller->selectTask(u"task_1"_s);
            for (const char *file : {"TaskListPane", "TaskDetailPane"})
                QQmlComponent(f->engine.get(), QUrl(u"qrc:/Velkin/tasks/%1.qml"_s.arg(QLatin1String(file))));
            // On a failure this returns from the lambda only, so the remaining pictures are still
            // attempted.
            QVERIFY(f->load("import QtQuick\nimport Velkin\nItem {\n" + qml + "\n}", size));
            QTest::qWait(50);
            QVERIFY(f->window()->grabWindow().save(u"%1/tasks-%2%3.png"_s.arg(dir, name, suffix)));
        };
        shoot(SmartListIds::myDay, "TaskListPane { anchors.fill: parent }", QSize(1280, 720), u"myday"_s);
        shoot(u"list_podcast"_s, "TaskListPane { anchors.fill: parent; enableDragAndDrop: true }",
              QSize(1280, 720), u"custom"_s);
        // Quick add with focus: the chips and the filled "Add" button.
        item(u"quickAddField"_s)->forceActiveFocus();
        // Types into the window the last shoot() call left open, so this block has to stay
        // directly behind the desktop picture of the custom list.
        keyClicks(u"Water plants"_s);
        QTest::qWait(50);
        QVERIFY(f->window()->grabWindow().save(u"%1/tasks-quick-add%2.png"_s.arg(dir, suffix)));
        shoot(u"list_podcast"_s, "TaskListPane { anchors.fill: parent; showBackButton: true }",
              QSize(400, 760), u"mobile"_s);
        shoot(u"list_podcast"_s, "TaskDetailPane { anchors.fill: parent }", QSize(380, 720), u"detail"_s);
    }
};

// These tests open windows and send them input, so they need the GUI application that this macro
// creates.
QTEST_MAIN(TstTaskViews)
#include "tst_task_views.moc"
