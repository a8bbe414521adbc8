// The app used with the keyboard only, and what it gives a screen reader: the app's root window
// (Main.qml, the app's own controls style, its default size and animations) in a real offscreen
// window, started on the sign-in screen as the app starts, and driven by key events alone.
#include "view_fixture.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QFont>
#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;
using velkin::test::ViewFixture;

namespace {

class Keys
{
public:
    ViewFixture f;
    QQuickWindow *window = nullptr;

    bool start()
    {
        window = f.loadMain();
        return window != nullptr;
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window, key, modifiers);
        f.settle();
    }

    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(window, c.toLatin1());
        f.settle();
    }

    // The shell's columns slide in real time; like the other view tests, this one lets them
    // arrive at once, since no time passes while the keys are pressed.
    void stillAnimations()
    {
        if (QQuickItem *shell = item(u"home_shell"_s)) {
            shell->setProperty("columnAnimationDuration", 0);
            shell->setProperty("mobileSwitchDuration", 0);
        }
    }

    QQuickItem *focus() const { return window->activeFocusItem(); }
    QString focusName() const { return focus() ? focus()->objectName() : QString(); }

    // Presses Tab until the focus is on the item named so (at most once round the window).
    bool tabTo(const QString &objectName)
    {
        for (int i = 0; i < 150; ++i) {
            if (focusName() == objectName)
                return true;
            press(Qt::Key_Tab);
        }
        return false;
    }

    QObject *popup(const QString &objectName) const { return window->findChild<QObject *>(objectName); }

    // The visible item with this objectName in the window's visual tree (delegates and loaded
    // items have no object parent to find them by).
    QQuickItem *item(const QString &objectName) const
    {
        QList<QQuickItem *> todo {window->contentItem()};
        while (!todo.isEmpty()) {
            QQuickItem *next = todo.takeFirst();
            if (next->objectName() == objectName && next->isVisible())
                return next;
            todo << next->childItems();
        }
        return nullptr;
    }

    bool popupOpened(const QString &objectName) const
    {
        QObject *p = popup(objectName);
        return p && p->property("opened").toBool();
    }

    // Presses Down in the open menu until the entry with this text is current.
    bool menuTo(const QString &menuName, const QString &text)
    {
        QObject *menu = popup(menuName);
        if (!menu)
            return false;
        for (int i = 0; i < 20; ++i) {
            QQuickItem *current = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, current),
                                      Q_ARG(int, menu->property("currentIndex").toInt()));
            if (current && current->property("text").toString() == text)
                return true;
            press(Qt::Key_Down);
        }
        return false;
    }

    TodoController &c() { return *f.controller; }

    std::optional<TodoTask> taskTitled(const QString &title)
    {
        for (const TodoTask &task : c().allTasks())
            if (task.title() == title)
                return task;
        return std::nullopt;
    }

    std::optional<TodoList> listTitled(const QString &title)
    {
        for (const TodoList &list : c().lists())
            if (list.title() == title)
                return list;
        return std::nullopt;
    }

    QString rowTaskId() const { return focus() ? focus()->property("keyboardTaskId").toString() : QString(); }
};

// One accessible element the walk found wanting.
struct Finding
{
    QString what;
};

bool isInteractive(QAccessibleInterface *iface)
{
    switch (iface->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ListItem:
    case QAccessible::MenuItem:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        break;
    }
    return iface->state().focusable;
}

// A name that is an icon font's ligature ("star_border", "close") read aloud is no name.
bool readsAnIconGlyph(QAccessibleInterface *iface)
{
    QObject *object = iface->object();
    if (!object)
        return false;
    const QVariant font = object->property("font");
    if (!font.isValid() || !font.value<QFont>().family().contains(u"Material Icons"_s))
        return false;
    return iface->text(QAccessible::Name) == object->property("text").toString();
}

void walk(QAccessibleInterface *iface, const QString &path, QList<Finding> &out, int &interactiveSeen)
{
    if (!iface || !iface->isValid() || iface->state().invisible)
        return;
    const QString name = iface->text(QAccessible::Name).trimmed();
    QObject *object = iface->object();
    const QString label = object
        ? QString::fromLatin1(object->metaObject()->className()) + u" '"_s + object->objectName() + u"'"_s
        : u"?"_s;
    if (isInteractive(iface)) {
        ++interactiveSeen;
        if (iface->role() == QAccessible::NoRole || iface->role() == QAccessible::Client)
            out.append({path + u" / "_s + label + u": no role"_s});
        else if (name.isEmpty())
            out.append({path + u" / "_s + label + u": no name"_s});
        else if (readsAnIconGlyph(iface))
            out.append({path + u" / "_s + label + u": named by its icon glyph \""_s + name + u"\""_s});
    }
    for (int i = 0; i < iface->childCount(); ++i)
        walk(iface->child(i), path + u" / "_s + (name.isEmpty() ? label : name), out, interactiveSeen);
}

} // namespace

class TstKeyboardAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QAccessible::setActive(true); }

    // A morning's work without the mouse: into demo mode, a new list, three tasks typed in a row,
    // one opened, a step, a due date from the date grid, one completed, one moved to another list,
    // a search and a deletion. The state is checked after every step.
    void morningOfWorkByKeysOnly()
    {
        Keys k;
        QVERIFY(k.start());

        // The sign-in screen: Tab to "Continue in demo mode", Enter presses it.
        QVERIFY(k.tabTo(u"sign_in_demo_button"_s));
        k.press(Qt::Key_Return);
        QVERIFY(k.c().isDemoMode());
        QTRY_VERIFY(k.item(u"home_shell"_s) != nullptr);
        k.stillAnimations();

        // A new list.
        k.press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(k.popupOpened(u"create_list_dialog"_s));
        QCOMPARE(k.focusName(), u"create_list_name_field"_s);
        k.type(u"Errands"_s);
        k.press(Qt::Key_Return);
        const std::optional<TodoList> errands = k.listTitled(u"Errands"_s);
        QVERIFY(errands);
        QCOMPARE(k.c().selectedListId(), errands->id());
        QTRY_VERIFY(!k.popup(u"create_list_dialog"_s)->property("visible").toBool());

        // Three tasks typed one after another into "Add a task".
        k.press(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(k.focusName(), u"quickAddField"_s);
        for (const QString &title : {u"Buy milk"_s, u"Post letter"_s, u"Call plumber"_s}) {
            k.type(title);
            k.press(Qt::Key_Return);
        }
        QCOMPARE(k.c().taskCountInList(errands->id()), 3);
        QCOMPARE(k.focusName(), u"quickAddField"_s);

        // Escape goes to the task rows; the newest task is first. Down, then Enter opens it.
        k.press(Qt::Key_Escape);
        QCOMPARE(k.rowTaskId(), k.taskTitled(u"Call plumber"_s)->id());
        k.press(Qt::Key_Down);
        const QString letterId = k.taskTitled(u"Post letter"_s)->id();
        QCOMPARE(k.rowTaskId(), letterId);
        k.press(Qt::Key_Return);
        QCOMPARE(k.c().selectedTaskIdText(), letterId);

        // A step, typed in the detail pane.
        QVERIFY(k.tabTo(u"addStepField"_s));
        k.type(u"Bring ID"_s);
        k.press(Qt::Key_Return);
        QCOMPARE(k.taskTitled(u"Post letter"_s)->steps().size(), 1);
        QCOMPARE(k.taskTitled(u"Post letter"_s)->steps().constFirst().title(), u"Bring ID"_s);

        // The due date from the date grid: the due row, "Pick a date", two days on, Enter.
        QVERIFY(k.tabTo(u"task_detail_due_row"_s));
        k.press(Qt::Key_Return);
        QTRY_VERIFY(k.popupOpened(u"dueOptionsSheet"_s));
        for (int i = 0; i < 10 && k.focusName() != u"due_pick_date"_s; ++i)
            k.press(Qt::Key_Down);
        QCOMPARE(k.focusName(), u"due_pick_date"_s);
        k.press(Qt::Key_Return);
        QTRY_VERIFY(k.popupOpened(u"taskDatePicker"_s));
        QTRY_VERIFY(k.focusName().startsWith(u"day_"_s));
        const QString startDay = k.focusName();
        k.press(Qt::Key_Right);
        k.press(Qt::Key_Right);
        QVERIFY(k.focusName() != startDay);
        k.press(Qt::Key_Return);
        QTRY_VERIFY(!k.popup(u"taskDatePicker"_s)->property("visible").toBool());
        const QStringList parts = startDay.split(u'_');
        const QDate picked = QDate(parts[1].toInt(), parts[2].toInt(), parts[3].toInt()).addDays(2);
        QCOMPARE(k.taskTitled(u"Post letter"_s)->dueDate(), std::optional(DateTime::fromLocal(picked)));

        // Escape closes the details and puts the keys back on the rows; Home, then Space completes.
        k.press(Qt::Key_Escape);
        QCOMPARE(k.c().selectedTaskIdText(), QString());
        QVERIFY(!k.rowTaskId().isEmpty());
        k.press(Qt::Key_Home);
        QCOMPARE(k.rowTaskId(), k.taskTitled(u"Call plumber"_s)->id());
        k.press(Qt::Key_Space);
        QVERIFY(k.taskTitled(u"Call plumber"_s)->isCompleted());

        // "Buy milk" to another list through the Menu key: "Move to list…", then the list.
        k.press(Qt::Key_Home);
        k.press(Qt::Key_Down);
        const QString milkId = k.taskTitled(u"Buy milk"_s)->id();
        QCOMPARE(k.rowTaskId(), milkId);
        TodoList target = k.c().lists().constFirst();
        for (const TodoList &list : k.c().lists())
            if (!list.isSmart() && list.id() != errands->id())
                target = list;
        QVERIFY(target.id() != errands->id() && !target.isSmart());
        k.press(Qt::Key_Menu);
        QTRY_VERIFY(k.popupOpened(u"task_actions_menu"_s));
        QVERIFY(k.menuTo(u"task_actions_menu"_s, u"Move to list…"_s));
        k.press(Qt::Key_Return);
        QTRY_VERIFY(k.popupOpened(u"move_to_list_menu"_s));
        QVERIFY(k.menuTo(u"move_to_list_menu"_s, target.title()));
        k.press(Qt::Key_Return);
        QCOMPARE(k.taskTitled(u"Buy milk"_s)->listId(), target.id());
        // The drop's notice.
        QObject *notice = k.popup(u"task_move_notice"_s);
        QVERIFY(notice && notice->property("visible").toBool());
        QCOMPARE(notice->property("text").toString(), u"Moved \"Buy milk\" to "_s + target.title());
        QCOMPARE(k.c().taskCountInList(errands->id()), 2);
        QTRY_VERIFY(!k.popup(u"move_to_list_menu"_s)->property("visible").toBool());
        // The keys are back on the task rows (the next row took the moved task's place).
        QVERIFY(k.focus() && k.focus()->property("keyboardTaskId").isValid());

        // Search: Ctrl+F, type; Escape clears it and leaves for the rows.
        k.press(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(k.focusName(), u"sidebar_search_field"_s);
        k.type(u"letter"_s);
        QVERIFY(k.c().isSearching());
        QCOMPARE(k.c().searchQuery(), u"letter"_s);
        k.press(Qt::Key_Escape);
        QVERIFY(!k.c().isSearching());
        QCOMPARE(k.c().searchQuery(), QString());
        QTRY_COMPARE(k.rowTaskId(), letterId);

        // Delete removes the task the keys are on.
        k.press(Qt::Key_Delete);
        QVERIFY(!k.taskTitled(u"Post letter"_s));
        QCOMPARE(k.c().taskCountInList(errands->id()), 1);
    }

    // Tasks typed into "Add a task" with Enter between them all arrive: the field keeps the
    // focus after Enter. The Add button still ends the entry, as a click always did.
    void quickAddKeepsTheFocusAfterEnter()
    {
        Keys k;
        QVERIFY(k.start());
        k.c().enterDemoMode();
        k.f.settle();
        k.stillAnimations();
        const int before = int(k.c().allTasks().size());
        k.press(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(k.focusName(), u"quickAddField"_s);
        const QStringList titles {u"One"_s, u"Two"_s, u"Three"_s, u"Four"_s, u"Five"_s};
        for (const QString &title : titles) {
            k.type(title);
            k.press(Qt::Key_Return);
            QCOMPARE(k.focusName(), u"quickAddField"_s);
        }
        QCOMPARE(int(k.c().allTasks().size()), before + 5);
        for (const QString &title : titles)
            QVERIFY2(k.taskTitled(title), qPrintable(title));

        k.type(u"Six"_s);
        QQuickItem *add = k.item(u"quickAddButton"_s);
        QVERIFY(add && add->isVisible());
        // A frame is drawn (layouts are polished then), and the user clicks what it shows.
        k.window->grabWindow();
        const QPoint centre = add->mapToScene(QPointF(add->width() / 2, add->height() / 2)).toPoint();
        QTest::mouseClick(k.window, Qt::LeftButton, {}, centre);
        k.f.settle();
        QVERIFY(k.taskTitled(u"Six"_s));
        QVERIFY(k.focusName() != u"quickAddField"_s);
    }

    // The time picker from the keyboard: End on the hour, Right to the minute, Home then Down,
    // Enter; the reminder is set for today at that time.
    void timePickerByKeys()
    {
        Keys k;
        QVERIFY(k.start());
        k.c().enterDemoMode();
        k.f.settle();
        k.stillAnimations();
        k.press(Qt::Key_N, Qt::ControlModifier);
        k.type(u"Water plants"_s);
        k.press(Qt::Key_Return);
        const QString taskId = k.taskTitled(u"Water plants"_s)->id();
        k.press(Qt::Key_Escape);
        QCOMPARE(k.rowTaskId(), taskId);
        k.press(Qt::Key_Return);
        QCOMPARE(k.c().selectedTaskIdText(), taskId);
        QVERIFY(k.tabTo(u"task_detail_remind_me_row"_s));
        k.press(Qt::Key_Space);
        QTRY_VERIFY(k.popupOpened(u"reminderOptionsSheet"_s));
        for (int i = 0; i < 10 && k.focusName() != u"reminder_pick_time_only"_s; ++i)
            k.press(Qt::Key_Down);
        QCOMPARE(k.focusName(), u"reminder_pick_time_only"_s);
        k.press(Qt::Key_Return);
        QTRY_VERIFY(k.popupOpened(u"taskTimePicker"_s));
        QTRY_COMPARE(k.focusName(), u"hourTumbler"_s);
        k.press(Qt::Key_End);
        k.press(Qt::Key_Right);
        QCOMPARE(k.focusName(), u"minuteTumbler"_s);
        k.press(Qt::Key_Home);
        k.press(Qt::Key_Down);
        k.press(Qt::Key_Return);
        QTRY_VERIFY(!k.popup(u"taskTimePicker"_s)->property("visible").toBool());
        QCOMPARE(k.taskTitled(u"Water plants"_s)->reminderAt(),
                 std::optional(DateTime::fromLocal(2025, 3, 9, 23, 1)));
    }

    // The shortcuts reach their commands from the home shell, whatever has the focus there.
    void shortcutsReachTheirCommands_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("effect");
        const int ctrl = int(Qt::ControlModifier);
        QTest::newRow("Ctrl+1 My Day") << int(Qt::Key_1) << ctrl << u"list smart_my_day"_s;
        QTest::newRow("Ctrl+2 Important") << int(Qt::Key_2) << ctrl << u"list smart_important"_s;
        QTest::newRow("Ctrl+3 Planned") << int(Qt::Key_3) << ctrl << u"list smart_planned"_s;
        QTest::newRow("Ctrl+4 Tasks") << int(Qt::Key_4) << ctrl << u"list smart_tasks"_s;
        QTest::newRow("Ctrl+PgDown after Tasks") << int(Qt::Key_PageDown) << ctrl << u"next list"_s;
        QTest::newRow("Ctrl+PgUp wraps round") << int(Qt::Key_PageUp) << ctrl << u"last list"_s;
        QTest::newRow("Ctrl+I") << int(Qt::Key_I) << ctrl << u"important"_s;
        QTest::newRow("Ctrl+T") << int(Qt::Key_T) << ctrl << u"my day"_s;
        QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << ctrl << u"completed"_s;
        QTest::newRow("Ctrl+Shift+D")
            << int(Qt::Key_D) << int(Qt::ControlModifier | Qt::ShiftModifier) << u"dark"_s;
        QTest::newRow("F1") << int(Qt::Key_F1) << 0 << u"sheet"_s;
        QTest::newRow("Ctrl+/") << int(Qt::Key_Slash) << ctrl << u"sheet"_s;
        QTest::newRow("F2 renames") << int(Qt::Key_F2) << 0 << u"rename"_s;
    }

    void shortcutsReachTheirCommands()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, effect);
        Keys k;
        QVERIFY(k.start());
        k.c().enterDemoMode();
        k.f.settle();
        k.stillAnimations();
        // A task of a custom list is selected, its details open; the start is Tasks for the
        // list steps.
        QString customId;
        for (const TodoList &list : k.c().lists())
            if (!list.isSmart())
                customId = list.id();
        k.c().selectList(effect.contains(u"list"_s) ? u"smart_tasks"_s : customId);
        k.f.settle();
        k.press(Qt::Key_N, Qt::ControlModifier);
        k.type(u"Renew passport"_s);
        k.press(Qt::Key_Return);
        const QString taskId = k.taskTitled(u"Renew passport"_s)->id();
        k.c().selectTask(taskId);
        k.f.settle();
        const bool darkBefore = k.c().isDarkMode();

        k.press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        const TodoTask task = *k.taskTitled(u"Renew passport"_s);
        if (effect.startsWith(u"list "_s)) {
            QCOMPARE(k.c().selectedListId(), effect.mid(5));
        } else if (effect == u"next list"_s) {
            QCOMPARE(k.c().selectedListId(), k.c().topLevelCustomLists().constFirst().id());
        } else if (effect == u"last list"_s) {
            // Tasks is the fourth list; back from it is Planned, and from My Day it wraps.
            QCOMPARE(k.c().selectedListId(), u"smart_planned"_s);
            k.press(Qt::Key_PageUp, Qt::ControlModifier);
            k.press(Qt::Key_PageUp, Qt::ControlModifier);
            k.press(Qt::Key_PageUp, Qt::ControlModifier);
            const QString last = k.c().folders().isEmpty()
                ? k.c().lists().constLast().id()
                : k.c().listsInFolder(k.c().folders().constLast().id()).constLast().id();
            QCOMPARE(k.c().selectedListId(), last);
        } else if (effect == u"important"_s) {
            QVERIFY(task.isImportant());
        } else if (effect == u"my day"_s) {
            QVERIFY(task.isEffectiveInMyDay(k.f.clock.now()));
        } else if (effect == u"completed"_s) {
            QVERIFY(task.isCompleted());
        } else if (effect == u"dark"_s) {
            QCOMPARE(k.c().isDarkMode(), !darkBefore);
        } else if (effect == u"sheet"_s) {
            QTRY_VERIFY(k.popupOpened(u"shortcuts_sheet"_s));
            // Escape closes it again.
            k.press(Qt::Key_Escape);
            QTRY_VERIFY(!k.popup(u"shortcuts_sheet"_s)->property("visible").toBool());
        } else if (effect == u"rename"_s) {
            QTRY_COMPARE(k.focusName(), u"listTitleEditor"_s);
            k.type(u"Trip"_s);
            k.press(Qt::Key_Return);
            QCOMPARE(k.c().listById(customId)->title(), u"Trip"_s);
        }
    }

    // The sidebar from the keyboard: the arrows choose the next list, Home and End the first and
    // last row; a list's actions move it into a folder as a drop would, and Delete asks first.
    void sidebarRowsByKeys()
    {
        Keys k;
        QVERIFY(k.start());
        k.c().enterDemoMode();
        k.f.settle();
        k.stillAnimations();
        k.press(Qt::Key_1, Qt::ControlModifier);
        QVERIFY(k.tabTo(u"list_smart_my_day"_s));
        k.press(Qt::Key_Down);
        QCOMPARE(k.focusName(), u"list_smart_important"_s);
        QCOMPARE(k.c().selectedListId(), u"smart_important"_s);
        k.press(Qt::Key_Home);
        QCOMPARE(k.c().selectedListId(), u"smart_my_day"_s);

        // The first top-level custom list into the first folder, through its actions.
        const TodoList list = k.c().topLevelCustomLists().constFirst();
        const TodoFolder folder = k.c().folders().constFirst();
        while (k.focusName() != u"list_"_s + list.id() && k.focus()) {
            const QString before = k.focusName();
            k.press(Qt::Key_Down);
            QVERIFY(k.focusName() != before);
        }
        QCOMPARE(k.c().selectedListId(), list.id());
        k.press(Qt::Key_Menu);
        QTRY_VERIFY(k.popupOpened(u"list_actions_menu"_s));
        QVERIFY(k.menuTo(u"list_actions_menu"_s, u"Move to folder…"_s));
        k.press(Qt::Key_Return);
        QTRY_VERIFY(k.popupOpened(u"move_to_folder_menu"_s));
        QVERIFY(k.menuTo(u"move_to_folder_menu"_s, folder.title()));
        k.press(Qt::Key_Return);
        QCOMPARE(k.c().listById(list.id())->folderId(), std::optional(folder.id()));
        QTRY_VERIFY(!k.popup(u"move_to_folder_menu"_s)->property("visible").toBool());
        // The focus went with the row into the folder.
        QTRY_COMPARE(k.focusName(), u"list_"_s + list.id());

        // Delete on the row asks before the list goes.
        k.press(Qt::Key_Delete);
        QTRY_VERIFY(k.popupOpened(u"delete_list_dialog"_s));
        QVERIFY(k.c().listById(list.id()));
        k.press(Qt::Key_Escape);
        QTRY_VERIFY(!k.popup(u"delete_list_dialog"_s)->property("visible").toBool());
        QVERIFY(k.c().listById(list.id()));
    }

    // Every interactive element a screen reader finds on each screen has a role and a name of
    // words (not an icon glyph's name).
    void everyInteractiveElementIsNamed_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("sign-in") << u"sign-in"_s;
        QTest::newRow("home with tasks") << u"home"_s;
        QTest::newRow("detail pane open") << u"detail"_s;
        QTest::newRow("settings drawer") << u"settings"_s;
        QTest::newRow("new list dialog") << u"dialog"_s;
        QTest::newRow("date picker") << u"date"_s;
        QTest::newRow("task actions menu") << u"menu"_s;
        QTest::newRow("shortcuts sheet") << u"shortcuts"_s;
    }

    void everyInteractiveElementIsNamed()
    {
        QFETCH(QString, screen);
        Keys k;
        QVERIFY(k.start());
        if (screen != u"sign-in"_s) {
            k.c().enterDemoMode();
            k.f.settle();
            k.stillAnimations();
            // A custom list with tasks, as after a morning's use.
            k.c().selectList(k.c().lists().constLast().id());
            k.f.settle();
        }
        if (screen == u"detail"_s || screen == u"date"_s) {
            k.press(Qt::Key_N, Qt::ControlModifier);
            k.type(u"Renew passport"_s);
            k.press(Qt::Key_Return);
            k.c().selectTask(k.taskTitled(u"Renew passport"_s)->id());
            k.c().addTaskStep(k.c().selectedTaskIdText(), u"Photos"_s);
            k.f.settle();
            QTRY_VERIFY(k.item(u"task_detail_pane"_s));
        }
        if (screen == u"settings"_s) {
            QVERIFY(k.tabTo(u"sidebar_profile_button"_s));
            k.press(Qt::Key_Return);
            QTRY_VERIFY(k.popupOpened(u"user_settings_drawer"_s));
        } else if (screen == u"dialog"_s) {
            k.press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
            QTRY_VERIFY(k.popupOpened(u"create_list_dialog"_s));
        } else if (screen == u"date"_s) {
            QVERIFY(k.tabTo(u"task_detail_due_row"_s));
            k.press(Qt::Key_Return);
            QTRY_VERIFY(k.popupOpened(u"dueOptionsSheet"_s));
            for (int i = 0; i < 10 && k.focusName() != u"due_pick_date"_s; ++i)
                k.press(Qt::Key_Down);
            k.press(Qt::Key_Return);
            QTRY_VERIFY(k.popupOpened(u"taskDatePicker"_s));
        } else if (screen == u"menu"_s) {
            k.press(Qt::Key_N, Qt::ControlModifier);
            k.press(Qt::Key_Escape);
            QVERIFY(!k.rowTaskId().isEmpty());
            k.press(Qt::Key_Menu);
            QTRY_VERIFY(k.popupOpened(u"task_actions_menu"_s));
        } else if (screen == u"shortcuts"_s) {
            k.press(Qt::Key_F1);
            QTRY_VERIFY(k.popupOpened(u"shortcuts_sheet"_s));
        }

        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(k.window);
        QVERIFY(root);
        QList<Finding> findings;
        int interactive = 0;
        walk(root, screen, findings, interactive);
        QStringList lines;
        for (const Finding &finding : std::as_const(findings))
            lines << finding.what;
        QVERIFY2(findings.isEmpty(), qPrintable(lines.join(u'\n')));
        // The walk reached the screen's controls, not only the window.
        QVERIFY2(interactive >= 3, qPrintable(u"only %1 interactive elements"_s.arg(interactive)));
    }

    // A task row reads as title, list, due label, completion and importance; a list row reads
    // with its count; both say whether they are selected or completed.
    void rowsReadTheirStateToAScreenReader()
    {
        Keys k;
        QVERIFY(k.start());
        k.c().enterDemoMode();
        k.f.settle();
        k.stillAnimations();
        const TodoList list = k.c().lists().constLast();
        k.c().selectList(list.id());
        k.f.settle();
        k.press(Qt::Key_N, Qt::ControlModifier);
        k.type(u"Renew passport"_s);
        k.press(Qt::Key_Return);
        const QString taskId = k.taskTitled(u"Renew passport"_s)->id();
        k.c().toggleTaskImportant(taskId);
        k.c().updateTaskDueDate(taskId, DateTime::fromLocal(2025, 3, 9).toLocalQDateTime());
        k.f.settle();
        k.press(Qt::Key_Escape);
        QCOMPARE(k.rowTaskId(), taskId);

        QAccessibleInterface *row = QAccessible::queryAccessibleInterface(k.focus());
        QVERIFY(row);
        QCOMPARE(row->role(), QAccessible::ListItem);
        QCOMPARE(row->text(QAccessible::Name),
                 u"Renew passport, "_s + list.title() + u", Today, not completed, important"_s);
        QVERIFY(!row->state().checked);
        k.press(Qt::Key_Space);
        QVERIFY(k.taskTitled(u"Renew passport"_s)->isCompleted());

        // The list's row in the sidebar, with its count of open tasks, selected.
        QQuickItem *tile = k.item(u"list_"_s + list.id());
        QVERIFY(tile);
        QAccessibleInterface *listRow = QAccessible::queryAccessibleInterface(tile);
        QVERIFY(listRow);
        const int open = k.c().incompleteCountForList(list.id());
        QCOMPARE(listRow->text(QAccessible::Name),
                 list.title() + u", "_s + QString::number(open)
                     + (open == 1 ? u" open task"_s : u" open tasks"_s));
        QVERIFY(listRow->state().selected);
    }
};

QTEST_MAIN(TstKeyboardAccess)
#include "tst_keyboard_access.moc"
