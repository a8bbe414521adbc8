// The running app's root and home shell in a real offscreen window: the switch between the
// sign-in screen and the home shell, the three layouts by width, the detail column, the tablet
// sidebar, the mobile hub, the reminder banner, the sign-in screen's states and the privacy dialog.
#include "core/async.h"
#include "qml/app/qml_types.h"
#include "recording_reminder_backend.h"
#include "services/appwrite/account.h"
#include "services/appwrite/appwrite_client.h"
#include "services/appwrite/in_memory_session_store.h"
#include "services/auth_service.h"
#include "services/local_cache_store.h"
#include "services/realtime_row_event.h"
#include "support/await.h"
#include "support/stand_in_browser.h"
#include "todo_controller_test_access.h"
#include "view_fixture.h"

#include <QClipboard>
#include <QCoroSignal>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using velkin::test::awaitResult;

namespace {

// Receives the links the app hands to the desktop.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

// Holds the connection test's answer until the test releases it.
class PingGate : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void released(const QString &reply);
};

// An offline cache holding one signed-in session, whose read ends when the gate is released.
class GatedCacheStore final : public LocalCacheStore
{
public:
    GatedCacheStore(PingGate *gate, CachedWorkspaceState state) : _gate(gate), _state(std::move(state)) { }
    QCoro::Task<std::optional<CachedWorkspaceState>> load() override
    {
        co_await qCoro(_gate, &PingGate::released);
        std::optional<CachedWorkspaceState> read = _state;
        co_return read;
    }
    QCoro::Task<> save(CachedWorkspaceState) override { co_return; }
    QCoro::Task<> clear() override { co_return; }
    bool waitForPendingWrites(std::chrono::milliseconds) override { return true; }

private:
    PingGate *_gate;
    CachedWorkspaceState _state;
};

// The app's root on a controller with a recording reminder backend and a held connection test.
struct ShellEnv
{
    RecordingReminderBackend backend;
    PingGate pingGate;
    velkin::test::ViewFixture f;
    QQuickWindow *window = nullptr;

    explicit ShellEnv(std::shared_ptr<LocalCacheStore> cacheStore = nullptr,
                      std::shared_ptr<AuthService> auth = nullptr)
    {
        ControllerServices services;
        services.cacheStore = std::move(cacheStore);
        services.authService = std::move(auth);
        services.clock = &f.clock;
        services.timers = &f.clock;
        services.reminderBackend = &backend;
        services.ping = [gate = &pingGate]() -> QCoro::Task<QString> {
            const QString reply = co_await qCoro(gate, &PingGate::released);
            co_return reply;
        };
        f.controller = std::make_unique<TodoController>(std::move(services));
        TodoControllerForeign::instance = f.controller.get();
    }

    TodoController &c() { return *f.controller; }

    // What the root shows: the objectName of the screen in its one route.
    QString routeName() const
    {
        QQuickItem *route = item(u"root_route"_s);
        auto *screen = route ? route->property("item").value<QQuickItem *>() : nullptr;
        return screen ? screen->objectName() : QString();
    }

    QQuickWindow *loadMain(QSize size = QSize(1280, 720))
    {
        window = f.loadMain();
        if (!window)
            return nullptr;
        window->setProperty("themeAnimationDuration", 0);
        window->resize(size);
        f.settle();
        return window;
    }

    void enterDemo()
    {
        c().enterDemoMode();
        f.settle();
        if (QQuickItem *shell = item(u"home_shell"_s)) {
            shell->setProperty("columnAnimationDuration", 0);
            shell->setProperty("mobileSwitchDuration", 0);
        }
    }

    void resize(int width, int height = 720)
    {
        window->resize(width, height);
        f.settle();
    }

    // The item with this objectName anywhere in the window (an ApplicationWindow keeps its items
    // as children of the window object, not of its content item).
    // Delegates made by a Repeater have no object parent, so the visual tree is searched as well.
    QQuickItem *item(const QString &objectName) const
    {
        if (auto *found = window->findChild<QQuickItem *>(objectName))
            return found;
        return inTree(window->contentItem(), objectName);
    }

    static QQuickItem *inTree(QQuickItem *from, const QString &objectName)
    {
        for (QQuickItem *child : from->childItems()) {
            if (child->objectName() == objectName)
                return child;
            if (QQuickItem *found = inTree(child, objectName))
                return found;
        }
        return nullptr;
    }

    // The first item in the window whose QML type has this name.
    QQuickItem *findByType(const char *typeName) const
    {
        const QList<QQuickItem *> items = window->findChildren<QQuickItem *>();
        for (QQuickItem *item : items) {
            if (QString::fromLatin1(item->metaObject()->className())
                    .startsWith(QLatin1String(typeName) + u'_')
                || QLatin1String(item->metaObject()->className()) == QLatin1String(typeName))
                return item;
        }
        return nullptr;
    }

    QObject *popup(const QString &objectName) const { return window->findChild<QObject *>(objectName); }

    static QPoint centreOf(QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    void click(QQuickItem *item)
    {
        QVERIFY(item);
        QVERIFY(item->isVisible());
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(item));
        f.settle();
    }

    QString firstTaskId() { return c().allTasks().constFirst().id(); }
};

QString textOf(QObject *item)
{
    return item ? item->property("text").toString() : QString();
}

} // namespace

class TstShellView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // The Google sign-in never hangs: without a browser it ends at once with the reason in the
    // error box; while it waits for the browser, "Cancel" ends it without an error.
    void signInWithoutABrowserOrCancelled_data()
    {
        QTest::addColumn<bool>("browserAvailable");
        QTest::newRow("no browser") << false;
        QTest::newRow("cancelled") << true;
    }

    void signInWithoutABrowserOrCancelled()
    {
        QFETCH(bool, browserAvailable);
        ManualClock clock(DateTime::fromLocal(2025, 3, 9, 12, 0));
        appwrite::InMemorySessionStore sessions;
        // Nothing is sent before the browser step; the address is a closed loopback port.
        appwrite::AppwriteClient client({QUrl(u"http://127.0.0.1:9/v1"_s), u"0123456789abcdef0123"_s},
                                        sessions, clock);
        appwrite::Account account(client);
        velkin::test::StandInBrowser browser(/*follow=*/false);
        browser.available = browserAvailable;
        account.setBrowserOpener(browser.opener());
        ShellEnv env(nullptr, std::make_shared<AuthService>(account));
        QVERIFY(env.loadMain());
        QQuickItem *google = env.item(u"sign_in_google_button"_s);
        QQuickItem *cancel = env.item(u"sign_in_cancel_button"_s);
        QVERIFY(google && cancel);
        QVERIFY(!cancel->isVisible());

        env.click(google);
        if (browserAvailable) {
            QVERIFY(env.c().isAuthLoading());
            QVERIFY(!google->isEnabled());
            QVERIFY(cancel->isVisible());
            env.click(cancel);
            env.f.settle();
            QCOMPARE(env.c().authErrorMessageText(), QString());
            QVERIFY(!env.item(u"sign_in_error_box"_s)->isVisible());
        } else {
            env.f.settle();
            QVERIFY(env.item(u"sign_in_error_box"_s)->isVisible());
            const QString shown = env.item(u"sign_in_error_box"_s)->property("message").toString();
            QVERIFY2(shown.startsWith(u"Google sign-in failed: "_s)
                         && shown.contains(QString::fromLatin1(appwrite::Account::noBrowserMessage)),
                     qPrintable(shown));
        }
        QVERIFY(!env.c().isAuthLoading());
        QVERIFY(google->isEnabled());
        QVERIFY(!cancel->isVisible());
        QVERIFY(!account.isSignInPending());
    }

    void demoModeReplacesTheSignInScreenAndSignOutBringsItBack()
    {
        ShellEnv env;
        QVERIFY(env.loadMain());
        QCOMPARE(env.window->title(), u"Velkin"_s);
        QCOMPARE(env.window->size(), QSize(1280, 720));
        QCOMPARE(env.routeName(), u"sign_in_screen"_s);

        env.click(env.item(u"sign_in_demo_button"_s));
        QVERIFY(env.c().isDemoMode());
        QCOMPARE(env.routeName(), u"home_shell"_s);

        QVERIFY(awaitResult(env.c().signOut()).ok());
        env.f.settle();
        QVERIFY(!env.c().isDemoMode());
        QCOMPARE(env.routeName(), u"sign_in_screen"_s);
    }

    void darkModeKeepsTheShellAndItsSelection()
    {
        ShellEnv env;
        QVERIFY(env.loadMain(QSize(800, 700)));
        env.enterDemo();
        QQuickItem *shell = env.item(u"home_shell"_s);
        QVERIFY(shell);
        const QString taskId = env.firstTaskId();
        env.c().selectTask(taskId);
        QMetaObject::invokeMethod(env.findByType("TaskListPane"), "toggleSidebar");
        env.f.settle();
        QVERIFY(!shell->property("_isTabletSidebarOpen").toBool());

        QQuickItem *snapshot = env.item(u"theme_snapshot"_s);
        QVERIFY(snapshot);
        QSignalSpy captured(snapshot, SIGNAL(captured()));
        env.c().toggleDarkMode();
        env.f.settle();
        QVERIFY(env.f.theme->dark());
        QCOMPARE(captured.count(), 1);
        QCOMPARE(env.item(u"home_shell"_s), shell);
        QCOMPARE(env.c().selectedTaskId(), std::optional(taskId));
        QVERIFY(!shell->property("_isTabletSidebarOpen").toBool());
        // The old frame was laid over the window and has faded out.
        QTRY_VERIFY(!snapshot->property("hasFrame").toBool());
    }

    // The switch cross-fades: right after it the window still shows the old (light) look, laid
    // over the new one, which then fades in. A fade that never ends is used, so the first frame
    // of it is what the grab shows.
    void darkModeSwitchStartsFromTheOldLook()
    {
        ShellEnv env;
        QVERIFY(env.loadMain(QSize(1280, 720)));
        env.enterDemo();
        env.window->setProperty("themeAnimationDuration", 1000000);
        const QImage light = env.window->grabWindow();
        env.c().toggleDarkMode();
        env.f.settle();
        QVERIFY(env.f.theme->dark());
        const QImage during = env.window->grabWindow();
        // The sidebar's background, away from any text.
        const QPoint probe(4, 300);
        QCOMPARE(during.pixelColor(probe).name(), light.pixelColor(probe).name());
        env.window->setProperty("themeAnimationDuration", 0);
        QMetaObject::invokeMethod(env.item(u"theme_snapshot"_s), "clear");
        env.f.settle();
        QVERIFY(env.window->grabWindow().pixelColor(probe).name() != light.pixelColor(probe).name());
    }

    void layoutFollowsTheWindowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("layout");
        QTest::newRow("599") << 599 << u"mobile_layout"_s;
        QTest::newRow("600") << 600 << u"tablet_layout"_s;
        QTest::newRow("1023") << 1023 << u"tablet_layout"_s;
        QTest::newRow("1024") << 1024 << u"desktop_layout"_s;
    }

    void layoutFollowsTheWindowWidth()
    {
        QFETCH(int, width);
        QFETCH(QString, layout);
        ShellEnv env;
        QVERIFY(env.loadMain());
        env.enterDemo();
        // Resizing moves between layouts at once, in both directions.
        for (int w : {width, width < 800 ? 1280 : 420, width}) {
            env.resize(w);
            QCOMPARE(env.window->width(), w);
        }
        const QStringList all {u"mobile_layout"_s, u"tablet_layout"_s, u"desktop_layout"_s};
        for (const QString &name : all)
            QCOMPARE(env.item(name) != nullptr, name == layout);
    }

    void desktopDetailColumnOpensAndClosesWithTheSelection()
    {
        ShellEnv env;
        QVERIFY(env.loadMain());
        env.enterDemo();
        QQuickItem *column = env.item(u"desktop_detail_column"_s);
        QVERIFY(column);
        QCOMPARE(column->width(), 0.0);
        QQuickItem *pane = env.findByType("TaskListPane");
        QVERIFY(pane);
        const QString taskId = env.firstTaskId();

        QMetaObject::invokeMethod(pane, "openTask", Q_ARG(QString, taskId));
        QCOMPARE(env.c().selectedTaskId(), std::optional(taskId));
        QTRY_COMPARE(column->width(), 336.0);
        QQuickItem *detail = env.findByType("TaskDetailPane");
        QVERIFY(detail);
        QCOMPARE(detail->width(), 336.0);

        // Tapping the selected task again deselects it and closes the column.
        QMetaObject::invokeMethod(pane, "openTask", Q_ARG(QString, taskId));
        QCOMPARE(env.c().selectedTaskId(), std::nullopt);
        QTRY_COMPARE(column->width(), 0.0);

        // The detail pane's close action deselects as well.
        QMetaObject::invokeMethod(pane, "openTask", Q_ARG(QString, taskId));
        QTRY_COMPARE(column->width(), 336.0);
        QMetaObject::invokeMethod(env.findByType("TaskDetailPane"), "close");
        QCOMPARE(env.c().selectedTaskId(), std::nullopt);
        QTRY_COMPARE(column->width(), 0.0);
    }

    // The desktop pane is kept between openings and takes the task opened now, whatever came
    // before: its title, note and steps, and an empty "Add step" field, as a new pane would.
    void detailPaneShowsTheTaskOpenedNow_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("another task opened just before") << u"switch"_s;
        QTest::newRow("its title cleared, then closed") << u"title cleared"_s;
        QTest::newRow("a step typed, not added, then closed") << u"step typed"_s;
        QTest::newRow("the task shown deleted on another device") << u"deleted remotely"_s;
    }
    void detailPaneShowsTheTaskOpenedNow()
    {
        QFETCH(QString, before);
        ShellEnv env;
        QVERIFY(env.loadMain());
        env.enterDemo();
        TodoControllerTestAccess::signInWithRepository(env.c(),
                                                       AppUser(u"u1"_s, u"Ana"_s, u"ana@example.com"_s));
        const QString first = env.c().allTasks().at(0).id();
        const QString second = env.c().allTasks().at(1).id();
        env.c().updateTaskNote(second, u"Second note"_s);
        env.c().addTaskStep(second, u"Second's step"_s);
        // A pending change of this device would win over another device's deletion.
        if (before != u"deleted remotely") {
            env.c().updateTaskNote(first, u"First note"_s);
            env.c().addTaskStep(first, u"First's step"_s);
        }
        QObject *list = env.findByType("TaskListPane");
        const auto open = [&](const QString &taskId) {
            QMetaObject::invokeMethod(list, "openTask", Q_ARG(QString, taskId));
        };
        const auto close = [&] {
            QMetaObject::invokeMethod(env.findByType("TaskDetailPane"), "close");
            env.f.settle();
        };
        const auto typeInto = [&](const QString &field, QKeySequence::StandardKey erase,
                                  const QString &text) {
            env.click(env.item(field));
            QTest::keySequence(env.window, erase);
            QTest::keyClick(env.window, Qt::Key_Backspace);
            for (const QChar c : text)
                QTest::keyClick(env.window, c.toLatin1());
            env.f.settle();
        };

        if (before == u"switch") {
            open(first);
            open(second);
        } else if (before == u"title cleared") {
            open(second);
            env.f.settle();
            typeInto(u"detailTitleField"_s, QKeySequence::SelectAll, QString());
            QCOMPARE(textOf(env.item(u"detailTitleField"_s)), QString());
            close();
            open(second);
        } else if (before == u"step typed") {
            open(second);
            env.f.settle();
            typeInto(u"addStepField"_s, QKeySequence::SelectAll, u"Half a step"_s);
            close();
            open(second);
        } else {
            open(first);
            env.f.settle();
            RealtimeRowEvent removed;
            removed.table = RealtimeTable::tasks;
            removed.action = RealtimeRowAction::remove;
            removed.rowId = first;
            env.c().applyRealtimeEvent(removed);
            env.f.settle();
            QVERIFY(!env.c().taskById(first));
            QTRY_COMPARE(env.item(u"desktop_detail_column"_s)->width(), 0.0);
            open(second);
        }
        env.f.settle();

        const TodoTask shown = *env.c().taskById(second);
        QVERIFY(!shown.title().isEmpty());
        QTRY_COMPARE(env.item(u"desktop_detail_column"_s)->width(), 336.0);
        QCOMPARE(textOf(env.item(u"detailTitleField"_s)), shown.title());
        QCOMPARE(textOf(env.item(u"detailNoteField"_s)), u"Second note"_s);
        QCOMPARE(textOf(env.item(u"addStepField"_s)), QString());
        QVERIFY(env.item(u"step_"_s + shown.steps().constFirst().id()));
        if (const auto other = env.c().taskById(first))
            for (const TaskStep &step : other->steps())
                QVERIFY(!env.item(u"step_"_s + step.id()));
    }

    // A detail pane built while a task is selected (the desktop column opening, or a resize into
    // the tablet layout) shows the task's texts and writes nothing back: an unchanged task queued
    // for sync would overwrite a newer edit made on another device.
    void detailPaneBuiltForASelectedTaskWritesNothing()
    {
        ShellEnv env;
        QVERIFY(env.loadMain());
        env.enterDemo();
        const QString taskId = env.firstTaskId();
        env.c().updateTaskNote(taskId, u"Bring the spare keys"_s);
        const TodoTask before = *env.c().taskById(taskId);
        TodoControllerTestAccess::signInWithRepository(env.c(),
                                                       AppUser(u"u1"_s, u"Ana"_s, u"ana@example.com"_s));
        QCOMPARE(env.c().pendingChangesCount(), 0);

        QMetaObject::invokeMethod(env.findByType("TaskListPane"), "openTask", Q_ARG(QString, taskId));
        QTRY_VERIFY(env.findByType("TaskDetailPane"));
        QCOMPARE(env.item(u"detailNoteField"_s)->property("text").toString(), u"Bring the spare keys"_s);
        QCOMPARE(env.item(u"detailTitleField"_s)->property("text").toString(), before.title());

        env.resize(800);
        QTRY_VERIFY(env.item(u"tablet_layout"_s));
        QCOMPARE(env.c().selectedTaskId(), std::optional(taskId));
        QCOMPARE(env.c().pendingChangesCount(), 0);
        QCOMPARE(env.c().taskById(taskId)->note(), before.note());
        QCOMPARE(env.c().taskById(taskId)->title(), before.title());
    }

    void tabletSidebarToggleAndTaskPlacement()
    {
        ShellEnv env;
        QVERIFY(env.loadMain(QSize(800, 700)));
        env.enterDemo();
        QQuickItem *sidebar = env.item(u"tablet_sidebar_column"_s);
        QQuickItem *detailColumn = env.item(u"tablet_detail_column"_s);
        QVERIFY(sidebar && detailColumn);
        // The sheet is built when first opened.
        QVERIFY(!env.popup(u"task_detail_sheet"_s));
        QCOMPARE(sidebar->width(), 256.0);
        QQuickItem *pane = env.findByType("TaskListPane");
        QVERIFY(pane->property("showSidebarToggle").toBool());
        QVERIFY(pane->property("roundTopLeftCorner").toBool());
        const QString taskId = env.firstTaskId();

        // Sidebar open: the task opens in the bottom sheet; closing it deselects.
        QMetaObject::invokeMethod(pane, "openTask", Q_ARG(QString, taskId));
        env.f.settle();
        QCOMPARE(env.c().selectedTaskId(), std::optional(taskId));
        QObject *sheet = env.popup(u"task_detail_sheet"_s);
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->property("opened").toBool());
        QVERIFY(!detailColumn->isVisible());
        QMetaObject::invokeMethod(sheet, "close");
        QTRY_VERIFY(!sheet->property("visible").toBool());
        QCOMPARE(env.c().selectedTaskId(), std::nullopt);

        // Sidebar closed: the task is selected and shown in the 320-wide column.
        QMetaObject::invokeMethod(pane, "toggleSidebar");
        QTRY_COMPARE(sidebar->width(), 0.0);
        QVERIFY(!pane->property("roundTopLeftCorner").toBool());
        QMetaObject::invokeMethod(pane, "openTask", Q_ARG(QString, taskId));
        env.f.settle();
        QCOMPARE(env.c().selectedTaskId(), std::optional(taskId));
        QVERIFY(!sheet->property("visible").toBool());
        QTRY_VERIFY(detailColumn->isVisible());
        QTRY_COMPARE(detailColumn->width(), 320.0);
        // Tapping the selected task keeps it selected on the tablet.
        QMetaObject::invokeMethod(pane, "openTask", Q_ARG(QString, taskId));
        QCOMPARE(env.c().selectedTaskId(), std::optional(taskId));

        QMetaObject::invokeMethod(pane, "toggleSidebar");
        QTRY_COMPARE(sidebar->width(), 256.0);
        QVERIFY(!detailColumn->isVisible());
    }

    void mobileSwitchesBetweenHubAndListPane()
    {
        ShellEnv env;
        QVERIFY(env.loadMain(QSize(400, 800)));
        env.enterDemo();
        QQuickItem *listPane = env.item(u"mobile_list_pane"_s);
        QQuickItem *hub = env.item(u"mobile_lists_hub"_s);
        QVERIFY(listPane && hub);
        QTRY_VERIFY(listPane->isVisible() && !hub->isVisible());
        QQuickItem *pane = env.findByType("TaskListPane");
        QVERIFY(pane->property("showBackButton").toBool());
        QVERIFY(!pane->property("roundTopLeftCorner").toBool());
        env.c().selectTask(env.firstTaskId());

        QMetaObject::invokeMethod(pane, "back");
        QTRY_VERIFY(hub->isVisible() && !listPane->isVisible());
        QCOMPARE(hub->opacity(), 1.0);
        QCOMPARE(env.c().selectedTaskId(), std::nullopt);
        QQuickItem *sidebar = env.findByType("SidebarPanel");
        QVERIFY(sidebar->property("isMobileHub").toBool());

        const QString listId = env.c().lists().last().id();
        QMetaObject::invokeMethod(sidebar, "listSelected", Q_ARG(QString, listId));
        QTRY_VERIFY(listPane->isVisible() && !hub->isVisible());
        QCOMPARE(env.c().selectedListId(), listId);

        // A task tapped on mobile opens in the sheet with its title not focused.
        QMetaObject::invokeMethod(pane, "openTask", Q_ARG(QString, env.firstTaskId()));
        QObject *sheet = env.popup(u"task_detail_sheet"_s);
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->property("opened").toBool());
        QCOMPARE(env.c().selectedTaskId(), std::optional(env.firstTaskId()));
    }

    void reminderBannerAppearsAndViewOpensTheTask()
    {
        ShellEnv env;
        QVERIFY(env.loadMain(QSize(400, 800)));
        env.enterDemo();
        // Built when the first reminder falls due.
        QVERIFY(!env.popup(u"reminder_banner"_s));
        const TodoTask task = env.c().allTasks().constFirst();
        env.c().updateTaskReminder(task.id(), env.f.clock.now());
        env.f.settle();

        QVERIFY(awaitResult(env.c().checkDueReminders()).ok());
        env.f.settle();
        QObject *banner = env.popup(u"reminder_banner"_s);
        QVERIFY(banner);
        QTRY_VERIFY(banner->property("visible").toBool());
        QCOMPARE(textOf(env.window->findChild<QObject *>(u"reminder_banner_text"_s)),
                 u"Reminder: "_s + task.title());

        // "View" goes through the notification path: on mobile the sheet opens with the task.
        QQuickItem *view = env.window->findChild<QQuickItem *>(u"reminder_banner_view"_s);
        env.click(view);
        QTRY_VERIFY(!banner->property("visible").toBool());
        QTRY_VERIFY(env.popup(u"task_detail_sheet"_s));
        QTRY_VERIFY(env.popup(u"task_detail_sheet"_s)->property("opened").toBool());
        QCOMPARE(env.c().selectedTaskId(), std::optional(task.id()));
        // The request was used up; a later notification does not open it again.
        QCOMPARE(env.c().consumePendingOpenTaskIdText(), QString());
    }

    void pendingOpenFromBeforeTheShellOpensOnce_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("inSheet");
        QTest::newRow("phone: in the sheet") << QSize(400, 800) << true;
        QTest::newRow("desktop: in the column") << QSize(1280, 720) << false;
    }

    void pendingOpenFromBeforeTheShellOpensOnce()
    {
        QFETCH(QSize, size);
        QFETCH(bool, inSheet);
        ShellEnv env;
        QVERIFY(env.loadMain(size));
        QCOMPARE(env.routeName(), u"sign_in_screen"_s);
        env.c().enterDemoMode();
        const QString taskId = env.firstTaskId();
        // Left by a notification tapped before the shell had drawn its first frame.
        TodoControllerTestAccess::setPendingOpenTaskId(env.c(), taskId);
        env.c().selectTask(taskId);
        env.f.settle();
        QQuickItem *shell = env.item(u"home_shell"_s);
        QVERIFY(shell);
        const auto sheet = [&env] { return env.popup(u"task_detail_sheet"_s); };
        if (inSheet) {
            QTRY_VERIFY(sheet() && sheet()->property("opened").toBool());
            QVERIFY(shell->property("_sheetAutofocusTitle").toBool());
        } else {
            QTRY_VERIFY(shell->property("_autofocusDetailTitle").toBool());
            QVERIFY(!sheet() || !sheet()->property("visible").toBool());
            QTRY_COMPARE(env.item(u"desktop_detail_column"_s)->width(), 336.0);
        }
        QCOMPARE(env.c().selectedTaskId(), std::optional(taskId));
        // Used up: the next notifications of the controller do not open it again.
        QCOMPARE(env.c().consumePendingOpenTaskIdText(), QString());
    }

    // What the first screen does not show is built after its first frame or when first used;
    // reached before that, it is there at once: a task opened (in the column or the sheet), the
    // settings drawer dragged open from the window's edge, a shortcut's dialog, a row's actions
    // menu, a reminder that falls due. Left alone, the pane and the drawer's contents are built in
    // the background, the pane kept hidden, and the popups not at all.
    void latePartsWorkWhenReachedAtOnce_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QSize>("size");
        const QSize desktop(1280, 720);
        QTest::newRow("open a task") << u"open"_s << desktop;
        QTest::newRow("phone: open a task in the sheet") << u"sheet"_s << QSize(400, 800);
        QTest::newRow("drag the settings drawer") << u"drag"_s << desktop;
        QTest::newRow("settings opened while built in the background") << u"settings"_s << desktop;
        QTest::newRow("drag the My Day suggestions up") << u"drag suggestions"_s << desktop;
        QTest::newRow("new list from the keyboard") << u"new list"_s << desktop;
        QTest::newRow("a task's actions from the keyboard") << u"task menu"_s << desktop;
        QTest::newRow("a reminder falls due") << u"reminder"_s << desktop;
        QTest::newRow("left alone") << u"none"_s << desktop;
    }
    void latePartsWorkWhenReachedAtOnce()
    {
        QFETCH(QString, action);
        QFETCH(QSize, size);
        // A part built without what its bindings read would still show, with these on the console.
        QTest::failOnWarning(QRegularExpression(u"TypeError|ReferenceError|Cannot|Error"_s));
        ShellEnv env;
        QVERIFY(env.loadMain(size));
        env.c().enterDemoMode();
        // No event has run since the shell was built: it has not drawn a frame yet.
        QQuickItem *shell = env.item(u"home_shell"_s);
        QVERIFY(shell);
        QVERIFY(!shell->property("_firstFrameShown").toBool());
        QVERIFY(!env.findByType("TaskDetailPane"));
        QVERIFY(!env.item(u"settings_logout_tile"_s));
        QObject *drawer = env.popup(u"user_settings_drawer"_s);
        QVERIFY(drawer);

        if (action == u"open"_s) {
            const TodoTask task = env.c().allTasks().constFirst();
            QMetaObject::invokeMethod(env.findByType("TaskListPane"), "openTask", Q_ARG(QString, task.id()));
            // Built in the same turn, not on a later frame.
            QVERIFY(env.findByType("TaskDetailPane"));
            QCOMPARE(env.item(u"detailTitleField"_s)->property("text").toString(), task.title());
            QTRY_COMPARE(env.item(u"desktop_detail_column"_s)->width(), 336.0);
            QVERIFY(env.findByType("TaskDetailPane")->isVisible());
        } else if (action == u"sheet"_s) {
            const TodoTask task = env.c().allTasks().constFirst();
            QVERIFY(!env.popup(u"task_detail_sheet"_s));
            QMetaObject::invokeMethod(env.findByType("TaskListPane"), "openTask", Q_ARG(QString, task.id()));
            QObject *sheet = env.popup(u"task_detail_sheet"_s);
            QVERIFY(sheet);
            QTRY_VERIFY(sheet->property("opened").toBool());
            QTRY_VERIFY(env.findByType("TaskDetailPane"));
            QCOMPARE(env.item(u"detailTitleField"_s)->property("text").toString(), task.title());
        } else if (action == u"drag suggestions"_s) {
            // A finger from the window's bottom edge, each move on a frame of its own.
            QCOMPARE(env.c().selectedListId(), u"smart_my_day"_s);
            QObject *sheet = env.popup(u"my_day_suggestions_sheet"_s);
            QVERIFY(sheet);
            QVERIFY(!env.item(u"suggestionsList"_s) && !env.item(u"suggestionsEmpty"_s));
            static QPointingDevice *finger = QTest::createTouchDevice();
            const int x = env.window->width() / 2;
            const int bottom = env.window->height() - 1;
            QTest::touchEvent(env.window, finger).press(0, QPoint(x, bottom));
            QSignalSpy frames(env.window, &QQuickWindow::frameSwapped);
            for (int y = bottom - 10; y >= bottom - 310; y -= 25) {
                const qsizetype before = frames.count();
                QTest::touchEvent(env.window, finger).move(0, QPoint(x, y));
                QVERIFY(QTest::qWaitFor([&] { return frames.count() > before; }, 1000));
            }
            QVERIFY(sheet->property("position").toReal() > 0.0);
            QTest::touchEvent(env.window, finger).release(0, QPoint(x, bottom - 310));
            QTRY_COMPARE(sheet->property("position").toReal(), 1.0);
            env.f.settle();
            // Its contents were built as it started to show.
            QQuickItem *list = env.item(u"suggestionsList"_s);
            QQuickItem *empty = env.item(u"suggestionsEmpty"_s);
            QVERIFY(list && empty);
            QVERIFY(list->isVisible() != empty->isVisible());
        } else if (action == u"new list"_s) {
            QTest::keyClick(env.window, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
            QObject *dialog = env.popup(u"create_list_dialog"_s);
            QVERIFY(dialog);
            QTRY_VERIFY(dialog->property("opened").toBool());
            QTRY_VERIFY(env.item(u"create_list_name_field"_s)->hasActiveFocus());
        } else if (action == u"task menu"_s) {
            QMetaObject::invokeMethod(env.findByType("TaskListPane"), "focusList");
            QTest::keyClick(env.window, Qt::Key_Menu);
            QObject *menu = env.popup(u"task_actions_menu"_s);
            QVERIFY(menu);
            QTRY_VERIFY(menu->property("opened").toBool());
            QCOMPARE(menu->property("count").toInt(), 6);
        } else if (action == u"reminder"_s) {
            const TodoTask task = env.c().allTasks().constFirst();
            env.c().updateTaskReminder(task.id(), env.f.clock.now());
            QVERIFY(awaitResult(env.c().checkDueReminders()).ok());
            QObject *banner = env.popup(u"reminder_banner"_s);
            QVERIFY(banner);
            QTRY_VERIFY(banner->property("visible").toBool());
            QCOMPARE(textOf(env.window->findChild<QObject *>(u"reminder_banner_text"_s)),
                     u"Reminder: "_s + task.title());
        } else if (action == u"drag"_s) {
            // A finger from the window's left edge, as on a touch screen.
            static QPointingDevice *finger = QTest::createTouchDevice();
            const int y = env.window->height() / 2;
            QTest::touchEvent(env.window, finger).press(0, QPoint(1, y));
            // Each move on a frame of its own: Qt Quick hands touch moves on with the next frame.
            QSignalSpy frames(env.window, &QQuickWindow::frameSwapped);
            const auto moveTo = [&](int x) {
                const qsizetype before = frames.count();
                QTest::touchEvent(env.window, finger).move(0, QPoint(x, y));
                QVERIFY(QTest::qWaitFor([&] { return frames.count() > before; }, 1000));
            };
            for (int x = 11; x <= 161; x += 25)
                moveTo(x);
            // The drawer follows the finger, its contents built as it starts to show.
            const qreal followed = drawer->property("position").toReal();
            QVERIFY(followed > 0.0);
            QVERIFY(env.item(u"settings_logout_tile"_s));
            for (int x = 186; x <= 336; x += 25)
                moveTo(x);
            QVERIFY(drawer->property("position").toReal() > followed);
            QTest::touchEvent(env.window, finger).release(0, QPoint(336, y));
            QTRY_COMPARE(drawer->property("position").toReal(), 1.0);
            env.f.settle();
            QVERIFY(env.item(u"settings_logout_tile"_s)->isVisible());
        } else if (action == u"settings"_s) {
            QTRY_VERIFY(shell->property("_firstFrameShown").toBool());
            QMetaObject::invokeMethod(drawer, "open");
            QTRY_COMPARE(drawer->property("position").toReal(), 1.0);
            env.f.settle();
            QQuickItem *logOut = env.item(u"settings_logout_tile"_s);
            QVERIFY(logOut && logOut->isVisible());
            QCOMPARE(logOut->property("title").toString(), u"Sign in with Google"_s);
        } else {
            QTRY_VERIFY(shell->property("_firstFrameShown").toBool());
            QTRY_VERIFY(env.findByType("TaskDetailPane"));
            QTRY_VERIFY(env.item(u"settings_logout_tile"_s));
            QVERIFY(!env.findByType("TaskDetailPane")->isVisible());
            QVERIFY(!drawer->property("visible").toBool());
            QCOMPARE(env.item(u"desktop_detail_column"_s)->width(), 0.0);
            for (const QString &popup :
                 {u"task_detail_sheet"_s, u"reminder_banner"_s, u"server_removal_notice"_s,
                  u"create_list_dialog"_s, u"task_actions_menu"_s, u"sidebar_drop_notice"_s})
                QVERIFY2(!env.popup(popup), qPrintable(popup));
        }
    }

    // The notice of a burst of removals by the server is built when the first burst comes, and
    // opens with it.
    void serverRemovalNoticeIsBuiltWithTheFirstBurst()
    {
        QTest::failOnWarning(QRegularExpression(u"TypeError|ReferenceError"_s));
        ShellEnv env;
        TodoControllerTestAccess::signInWithRepository(env.c(),
                                                       AppUser(u"u_ada"_s, u"Ada"_s, u"ada@example.com"_s));
        QList<TodoTask> tasks;
        for (int i = 0; i < 25; ++i) {
            TodoTask::Fields f;
            f.id = u"t%1"_s.arg(i);
            f.title = u"Task %1"_s.arg(i);
            f.listId = u"smart_tasks"_s;
            f.createdAt = env.f.clock.now().addSecs(-i);
            tasks.append(TodoTask(std::move(f)));
        }
        TodoControllerTestAccess::setWorkspace(env.c(), {}, {}, tasks);
        QVERIFY(env.loadMain());
        QCOMPARE(env.routeName(), u"home_shell"_s);
        for (int i = 0; i < 21; ++i) {
            RealtimeRowEvent event;
            event.table = RealtimeTable::tasks;
            event.action = RealtimeRowAction::remove;
            event.rowId = u"t%1"_s.arg(i);
            env.c().applyRealtimeEvent(event);
            env.f.settle();
            QObject *notice = env.popup(u"server_removal_notice"_s);
            QCOMPARE(notice != nullptr && notice->property("opened").toBool(), i >= 20);
        }
        QTRY_COMPARE(textOf(env.item(u"server_removal_notice_text"_s)),
                     u"21 tasks were removed by the server"_s);
        env.click(env.item(u"server_removal_restore_btn"_s));
        QTRY_COMPARE(env.c().allTasks().size(), 25);
        QTRY_VERIFY(!env.popup(u"server_removal_notice"_s)->property("visible").toBool());
    }

    void deletingTheTaskInTheSheetClosesIt()
    {
        ShellEnv env;
        QVERIFY(env.loadMain(QSize(400, 800)));
        env.enterDemo();
        const QString taskId = env.firstTaskId();
        QMetaObject::invokeMethod(env.findByType("TaskListPane"), "openTask", Q_ARG(QString, taskId));
        QObject *sheet = env.popup(u"task_detail_sheet"_s);
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->property("opened").toBool());
        QTRY_VERIFY(env.findByType("TaskDetailPane")
                    && env.findByType("TaskDetailPane")->property("isSheet").toBool());

        // No empty sheet over the screen: it closes with the task.
        env.c().deleteTask(taskId);
        env.f.settle();
        QTRY_VERIFY(!sheet->property("visible").toBool());
        QTRY_VERIFY(!env.findByType("TaskDetailPane"));
        QCOMPARE(env.c().selectedTaskId(), std::nullopt);
    }

    void themePickerChangesTheActiveListsScene()
    {
        ShellEnv env;
        env.c().enterDemoMode();
        env.c().selectList(u"smart_my_day"_s);
        QVERIFY(env.f.load("import QtQuick\nimport Velkin\nItem { ThemePickerSheet {} }\n"));
        env.window = env.f.window();
        QObject *sheet = env.popup(u"theme_picker_sheet"_s);
        QVERIFY(sheet);
        QMetaObject::invokeMethod(sheet, "open");
        QTRY_VERIFY(sheet->property("opened").toBool());
        QCOMPARE(textOf(env.item(u"theme_picker_heading"_s)), u"Theme for \"My Day\""_s);

        QQuickItem *tile = env.item(u"theme_tile_oceanDusk"_s);
        QVERIFY(tile);
        env.click(tile);
        QCOMPARE(env.c().activeList().themeId(), ScenicThemeId::oceanDusk);
        QVERIFY(sheet->property("visible").toBool());
        // The badge moves with the selection.
        QVERIFY(tile->findChild<QQuickItem *>(u"thumbnail_check_badge"_s)->isVisible());
        QVERIFY(!env.item(u"theme_tile_savanna"_s)
                     ->findChild<QQuickItem *>(u"thumbnail_check_badge"_s)
                     ->isVisible());
    }

    void signInScreenShowsItsTextsAndButtonStates()
    {
        ShellEnv env;
        QVERIFY(env.loadMain());
        QQuickItem *google = env.item(u"sign_in_google_button"_s);
        QQuickItem *demo = env.item(u"sign_in_demo_button"_s);
        QQuickItem *ping = env.item(u"sign_in_ping_button"_s);
        QQuickItem *result = env.item(u"sign_in_ping_result"_s);
        QQuickItem *error = env.item(u"sign_in_error_box"_s);
        QVERIFY(google && demo && ping && result && error);
        QCOMPARE(textOf(google), u"Continue with Google"_s);
        QCOMPARE(textOf(demo), u"Continue in Offline Demo Mode"_s);
        QCOMPARE(textOf(ping), u"Test Appwrite Connection (ping)"_s);
        QVERIFY(!result->isVisible());
        QVERIFY(!error->isVisible());
        QVERIFY(google->isEnabled() && demo->isEnabled() && ping->isEnabled());
        QQuickItem *toggle = env.item(u"sign_in_theme_toggle"_s);
        QCOMPARE(toggle->property("tip").toString(), u"Switch to dark theme"_s);

        // While the connection test runs only its own button is disabled.
        env.click(ping);
        QVERIFY(env.c().isPinging());
        QCOMPARE(textOf(ping), u"Pinging Appwrite..."_s);
        QVERIFY(!ping->isEnabled());
        QVERIFY(google->isEnabled() && demo->isEnabled());
        emit env.pingGate.released(u"  "_s);
        env.f.settle();
        QTRY_VERIFY(!env.c().isPinging());
        QVERIFY(ping->isEnabled());
        QVERIFY(result->isVisible());
        QCOMPARE(textOf(env.item(u"sign_in_ping_result_text"_s)), u"Connected to Velkin (pong)!"_s);

        // A new test removes the previous result until its own arrives.
        env.click(ping);
        QVERIFY(!result->isVisible());
        emit env.pingGate.released(u"hello"_s);
        env.f.settle();
        QTRY_VERIFY(result->isVisible());
        QCOMPARE(textOf(env.item(u"sign_in_ping_result_text"_s)), u"Connected to Velkin: hello"_s);

        env.click(toggle);
        QVERIFY(env.c().isDarkMode());
        QCOMPARE(toggle->property("tip").toString(), u"Switch to light theme"_s);
        QVERIFY(env.item(u"sign_in_landscape"_s)->property("dimmed").toBool());

        env.click(demo);
        QVERIFY(env.c().isDemoMode());
        QVERIFY(env.item(u"home_shell"_s));
    }

    // The session check starts before the root is built; while the cache is read the route shows
    // nothing, and a cached session opens straight on the home shell.
    void restoredSessionNeverShowsTheSignInScreen()
    {
        PingGate cacheRead;
        CachedWorkspaceState::Fields fields;
        fields.user = AppUser(u"u1"_s, u"Ana"_s, u"ana@example.com"_s);
        ShellEnv env(std::make_shared<GatedCacheStore>(&cacheRead, CachedWorkspaceState(std::move(fields))));
        velkin::startDetached(env.c().bootstrapSession());
        QVERIFY(env.c().isRestoringCache());
        QVERIFY(env.loadMain());
        QStringList built;
        auto *route = env.item(u"root_route"_s);
        QVERIFY(route);
        QObject::connect(route, &QQuickItem::childrenChanged, route, [&] {
            for (QQuickItem *child : route->childItems())
                built << child->objectName();
        });
        QCOMPARE(env.routeName(), QString());
        QVERIFY(!env.item(u"sign_in_screen"_s));

        Q_EMIT cacheRead.released(QString());
        QTRY_COMPARE(env.routeName(), u"home_shell"_s);
        QVERIFY(!env.c().isRestoringCache());
        QVERIFY(!built.contains(u"sign_in_screen"_s));
        // Without an account service the session check finds no network: the cached user stays.
        QTRY_VERIFY(env.c().isOffline());
        QCOMPARE(env.routeName(), u"home_shell"_s);
    }

    void privacyDialogOpensThePolicyOrCopiesItsAddress()
    {
        ShellEnv env;
        QVERIFY(env.loadMain());
        env.click(env.item(u"sign_in_privacy_button"_s));
        QObject *dialog = env.popup(u"privacy_policy_dialog"_s);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        const QString url = textOf(env.window->findChild<QObject *>(u"privacy_policy_url"_s));
        QVERIFY(url.startsWith(u"https://"_s));
        auto *notice = env.window->findChild<QQuickItem *>(u"privacy_policy_notice"_s);
        QVERIFY(!notice->isVisible());

        // Copying twice shows the same notice.
        for (int i = 0; i < 2; ++i) {
            env.click(env.window->findChild<QQuickItem *>(u"privacy_policy_copy_button"_s));
            QCOMPARE(QGuiApplication::clipboard()->text(), url);
            QVERIFY(notice->isVisible());
            QCOMPARE(textOf(notice), u"Privacy Policy URL copied to clipboard."_s);
        }

        // No browser: the address goes to the clipboard and the dialog stays with its notice.
        QGuiApplication::clipboard()->clear();
        QDesktopServices::unsetUrlHandler(u"https"_s);
        env.click(env.window->findChild<QQuickItem *>(u"privacy_policy_open_button"_s));
        QVERIFY(dialog->property("visible").toBool());
        QCOMPARE(QGuiApplication::clipboard()->text(), url);
        QCOMPARE(textOf(notice), u"Link copied to clipboard — open it in your browser."_s);

        // Reopened, the dialog starts without a notice; a successful open closes it.
        QMetaObject::invokeMethod(dialog, "close");
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY(dialog->property("opened").toBool());
        QVERIFY(!notice->isVisible());
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(u"https"_s, &recorder, "open");
        env.click(env.window->findChild<QQuickItem *>(u"privacy_policy_open_button"_s));
        QDesktopServices::unsetUrlHandler(u"https"_s);
        QCOMPARE(recorder.opened, QList<QUrl> {QUrl(url)});
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QVERIFY(!notice->isVisible());
    }
};

QTEST_MAIN(TstShellView)
#include "tst_shell_view.moc"
