// Input to frame in the app as users get it: started through runVelkin (its renderer choice, its
// offline cache restored from XDG_DATA_HOME), then driven through its root window with key and
// mouse events. For each action it takes the time from sending the input to the swap of the first
// frame that shows the result (the frame's state is checked while it is synchronised), and prints
// the median and the largest of VELKIN_BENCH_SAMPLES (7) samples. Then it leaves the window alone
// for VELKIN_BENCH_IDLE_S (30) seconds and prints the CPU time, frames and wake-ups of that rest.
//   VELKIN_APPWRITE_ENDPOINT=http://127.0.0.1:9/v1 XDG_DATA_HOME=... ui_input_bench
// Signed in: VELKIN_BENCH_SESSION hands the client a session before the app starts (as a sign-in
// in an earlier run would have left it), and the rest begins once the load has ended and the
// realtime connection is up.
// Actions: search (the first key, a key every task matches, deleting it), a click on a custom list,
// Planned and My Day, ticking the first task, a quick add submitted with Return, opening a task;
// then, as floors, a repaint of the whole window and one of the task list's area alone.
#include "models/smart_lists.h"
#include "qml/app/qml_types.h"
#include "run_velkin.h"
#include "services/appwrite/appwrite_client.h"
#include "services/appwrite/realtime.h"
#include "services/appwrite_client_service.h"
#include "state/todo_controller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// The first visible item of that name in the visual tree below `from` (delegates and loaded
// items are not always QObject children of what shows them).
QQuickItem *findIn(QQuickItem *from, const QString &name)
{
    for (QQuickItem *child : from->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = findIn(child, name))
            return found;
    }
    return nullptr;
}

QQuickItem *findItem(QQuickWindow *window, const QString &name)
{
    return findIn(window->contentItem(), name);
}

// Sends one input and waits for the swap of the first frame whose synchronisation found `shown`
// true; shown is read while the GUI thread waits for that synchronisation.
class InputTimer : public QObject
{
public:
    explicit InputTimer(QQuickWindow *window) : _window(window)
    {
        _clock.start();
        window->installEventFilter(this);
        const auto stamp = [this](qint64 &at) {
            return [this, &at] {
                if (_armed.load())
                    at = _clock.nsecsElapsed();
            };
        };
        // The phases of the frame being drawn; kept for the one that shows the result.
        _connections[0] = QObject::connect(window, &QQuickWindow::afterAnimating, window,
                                           stamp(_frame.animated), Qt::DirectConnection);
        _connections[1] = QObject::connect(
            window, &QQuickWindow::beforeSynchronizing, window,
            [this] {
                if (!_armed.load())
                    return;
                _frame.syncing = _clock.nsecsElapsed();
                if (!_syncedShows.load() && _shown && _shown()) {
                    _syncedShows = true;
                    _frame.showing = true;
                }
            },
            Qt::DirectConnection);
        _connections[2] = QObject::connect(window, &QQuickWindow::afterSynchronizing, window,
                                           stamp(_frame.synced), Qt::DirectConnection);
        _connections[3] = QObject::connect(window, &QQuickWindow::beforeRendering, window,
                                           stamp(_frame.rendering), Qt::DirectConnection);
        _connections[4] = QObject::connect(window, &QQuickWindow::afterRendering, window,
                                           stamp(_frame.rendered), Qt::DirectConnection);
        _connections[5] = QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [this] {
                if (!_armed.load())
                    return;
                if (_frame.showing && _doneNs.load() == 0) {
                    _shownFrame = _frame;
                    _doneNs = _clock.nsecsElapsed();
                    // Queued: with a render thread this runs there.
                    QMetaObject::invokeMethod(
                        _window, [this] { _waiting.quit(); }, Qt::QueuedConnection);
                } else if (_doneNs.load() == 0) {
                    ++_framesBefore;
                }
                _frame = {};
            },
            Qt::DirectConnection);
    }

    // The window outlives this; its frames must not reach it afterwards.
    ~InputTimer() override
    {
        _window->removeEventFilter(this);
        for (const QMetaObject::Connection &connection : _connections)
            QObject::disconnect(connection);
    }
    InputTimer(const InputTimer &) = delete;
    InputTimer &operator=(const InputTimer &) = delete;

    // Where one frame's time went, ms from the input's start; the frame is the one that showed
    // the result. Polish is the items' layout (delegates made or rebound; also the frame's hover
    // delivery and animation step), sync the scene graph's
    // update from the items, render the renderer's paint, swap the rest to the frame's swap.
    struct Sample
    {
        double toFrameMs; // from input() to the frame; negative when none came within 10 s
        double inputMs; // input() itself: the event's handling, with what QTest processed meanwhile
        double frameStartMs = 0; // that frame's start (its update request)
        double polishMs = 0;
        double syncMs = 0;
        double renderMs = 0;
        double swapMs = 0;
        int framesBefore = 0; // frames drawn between the input and that frame
    };

    Sample measure(const std::function<void()> &input, std::function<bool()> shown)
    {
        _shown = std::move(shown);
        _syncedShows = false;
        _doneNs = 0;
        _frame = {};
        _shownFrame = {};
        _framesBefore = 0;
        _armed = true;
        const qint64 start = _clock.nsecsElapsed();
        input();
        const double inputMs = double(_clock.nsecsElapsed() - start) / 1e6;
        _window->update();
        // The app's own event loop, as it runs for users: QTest::qWaitFor sleeps 10 ms between
        // its rounds, which would add up to 10 ms to the wait for the frame.
        if (_doneNs.load() == 0) {
            QTimer limit;
            limit.setSingleShot(true);
            QObject::connect(&limit, &QTimer::timeout, &_waiting, &QEventLoop::quit);
            limit.start(10000);
            _waiting.exec();
        }
        QCoreApplication::processEvents(); // the queued quit, when the frame came inside input()
        const bool done = _doneNs.load() != 0;
        _armed = false;
        _shown = nullptr;
        if (!done)
            return {-1.0, inputMs};
        const Frame &f = _shownFrame;
        const auto ms = [](qint64 from, qint64 to) { return from && to ? double(to - from) / 1e6 : 0.0; };
        return {ms(start, _doneNs.load()),
                inputMs,
                ms(start, f.begun),
                ms(f.begun, f.syncing),
                ms(f.syncing, f.synced),
                ms(f.rendering, f.rendered),
                ms(f.rendered, _doneNs.load()),
                _framesBefore};
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == _window && event->type() == QEvent::UpdateRequest && _armed.load())
            _frame.begun = _clock.nsecsElapsed();
        return false;
    }

private:
    QQuickWindow *_window;
    QElapsedTimer _clock;
    std::function<bool()> _shown;
    std::atomic<bool> _armed {false};
    std::atomic<bool> _syncedShows {false};
    std::atomic<qint64> _doneNs {0};
    // Signal times of the frame under way (all on the GUI thread with the software renderer).
    struct Frame
    {
        qint64 begun = 0; // the update request that draws it
        qint64 animated = 0;
        qint64 syncing = 0;
        qint64 synced = 0;
        qint64 rendering = 0;
        qint64 rendered = 0;
        bool showing = false;
    };
    Frame _frame;
    Frame _shownFrame;
    QEventLoop _waiting;
    int _framesBefore = 0;
    QMetaObject::Connection _connections[6];
};

using Samples = std::vector<InputTimer::Sample>;

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void report(const char *action, const Samples &samples)
{
    std::vector<double> total;
    std::vector<double> input;
    std::vector<double> start, polish, sync, render, swap, before;
    for (const InputTimer::Sample &s : samples) {
        total.push_back(s.toFrameMs);
        input.push_back(s.inputMs);
        start.push_back(s.frameStartMs);
        polish.push_back(s.polishMs);
        sync.push_back(s.syncMs);
        render.push_back(s.renderMs);
        swap.push_back(s.swapMs);
        before.push_back(s.framesBefore);
    }
    const bool failed = total.empty() || *std::min_element(total.begin(), total.end()) < 0;
    std::printf(
        "ui_input action=%s samples=%zu median_ms=%.1f max_ms=%.1f input_handling_median_ms=%.1f "
        "frame_start_ms=%.1f polish_ms=%.1f sync_ms=%.1f render_ms=%.1f swap_ms=%.1f frames_before=%.0f%s\n",
        action, total.size(), failed ? -1.0 : medianOf(total),
        failed ? -1.0 : *std::max_element(total.begin(), total.end()), medianOf(input), medianOf(start),
        medianOf(polish), medianOf(sync), medianOf(render), medianOf(swap), medianOf(before),
        failed ? " failed=1" : "");
    std::fflush(stdout);
}

void click(QQuickWindow *window, QQuickItem *item, qreal x = -1)
{
    const QPointF local(x < 0 ? item->width() / 2 : x, item->height() / 2);
    QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(local).toPoint());
}

void settle(int ms = 450)
{
    QTest::qWait(ms);
}

struct IdleFigures
{
    double cpuMs = 0;
    long wakeUps = 0;
};

IdleFigures idleNow()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return {ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_nvcsw + usage.ru_nivcsw};
}

// VELKIN_BENCH_ONLY=search,click,... runs only the actions whose names start with one of these.
bool wanted(const char *action)
{
    const QByteArray only = qgetenv("VELKIN_BENCH_ONLY");
    if (only.isEmpty())
        return true;
    for (const QByteArray &prefix : only.split(','))
        if (QByteArray(action).startsWith(prefix))
            return true;
    return false;
}

void drive(QQuickWindow *window)
{
    TodoController *controller = TodoControllerForeign::instance;
    auto *route = window->findChild<QObject *>(u"root_route"_s);
    const auto homeShown = [&] {
        auto *shown = route ? route->property("item").value<QObject *>() : nullptr;
        return shown && shown->objectName() == u"home_shell"_s && controller && controller->hasCurrentUser()
            && !controller->allTasks().isEmpty();
    };
    if (!QTest::qWaitFor(homeShown, 60000)) {
        std::fprintf(stderr, "ui_input_bench: the home shell with the cached tasks never showed\n");
        QCoreApplication::exit(1);
        return;
    }
    settle(1500);
    const int samples = envInt("VELKIN_BENCH_SAMPLES", 7);
    InputTimer timer(window);
    std::printf("ui_input tasks=%lld offline=%d renderer=%d\n", qlonglong(controller->allTasks().size()),
                controller->isOffline() ? 1 : 0, int(window->rendererInterface()->graphicsApi()));

    QList<TodoList> custom;
    for (const TodoList &list : controller->lists())
        if (!list.isSmart())
            custom << list;
    const QString customId = custom.isEmpty() ? SmartListIds::tasks : custom.first().id();
    const auto selected = [controller](const QString &id) {
        return [controller, id] { return controller->selectedListId() == id; };
    };
    const auto selectList = [&](const QString &id) {
        if (QQuickItem *tile = findItem(window, u"list_"_s + id))
            click(window, tile);
        settle();
    };

    // --- search: typed into the sidebar field; every title holds "r", fewer hold "7".
    QQuickItem *search = findItem(window, u"sidebar_search_field"_s);
    Samples firstKey, everyMatch, deleting;
    for (int i = 0; i < samples && search && wanted("search"); ++i) {
        selectList(customId);
        click(window, search);
        settle(150);
        const auto query = [controller](const QString &q) {
            return [controller, q] { return controller->searchQuery() == q; };
        };
        firstKey.push_back(timer.measure([&] { QTest::keyClick(window, Qt::Key_7); }, query(u"7"_s)));
        settle();
        deleting.push_back(
            timer.measure([&] { QTest::keyClick(window, Qt::Key_Backspace); }, query(QString())));
        settle();
        everyMatch.push_back(timer.measure([&] { QTest::keyClick(window, Qt::Key_R); }, query(u"r"_s)));
        settle();
        deleting.push_back(
            timer.measure([&] { QTest::keyClick(window, Qt::Key_Backspace); }, query(QString())));
        settle();
    }
    report("search_first_key", firstKey);
    report("search_key_every_task_matches", everyMatch);
    report("search_delete_key", deleting);

    // --- list clicks, each from another list.
    const auto listClicks = [&](const char *name, const QString &from, const QString &to) {
        Samples taken;
        for (int i = 0; i < samples && wanted(name); ++i) {
            selectList(from);
            QQuickItem *tile = findItem(window, u"list_"_s + to);
            if (!tile)
                break;
            taken.push_back(timer.measure([&] { click(window, tile); }, selected(to)));
            settle();
        }
        report(name, taken);
    };
    listClicks("click_custom_list", SmartListIds::myDay, customId);
    listClicks("click_planned", customId, SmartListIds::planned);
    listClicks("click_my_day", customId, SmartListIds::myDay);

    // --- ticking the first task of the custom list (and unticking it, not measured).
    selectList(customId);
    Samples ticks;
    for (int i = 0; i < samples && wanted("tick"); ++i) {
        const QList<TodoTask> open = controller->activeIncompleteTasks();
        if (open.isEmpty())
            break;
        const QString id = open.first().id();
        QQuickItem *card = findItem(window, u"task_"_s + id);
        QQuickItem *circle = card ? findIn(card, u"completionCircle"_s) : nullptr;
        if (!circle)
            break;
        const auto done = [controller, id] {
            const auto task = controller->taskById(id);
            return task && task->isCompleted();
        };
        ticks.push_back(timer.measure([&] { click(window, circle); }, done));
        settle();
        controller->toggleTaskCompleted(id);
        settle();
    }
    report("tick_first_task", ticks);

    // --- quick add: the title typed (not measured), then Return.
    Samples adds;
    for (int i = 0; i < samples && wanted("quick_add"); ++i) {
        QQuickItem *field = findItem(window, u"quickAddField"_s);
        if (!field)
            break;
        click(window, field);
        settle(150);
        for (const char c : QByteArray("Bench quick add ") + QByteArray::number(i))
            QTest::keyClick(window, c);
        settle(150);
        const qsizetype before = controller->allTasks().size();
        adds.push_back(
            timer.measure([&] { QTest::keyClick(window, Qt::Key_Return); },
                          [controller, before] { return controller->allTasks().size() > before; }));
        settle();
    }
    report("quick_add_submit", adds);

    // --- opening a task: a click on the card's title; the detail pane shows it.
    Samples opens;
    for (int i = 0; i < samples && wanted("open"); ++i) {
        controller->selectTask(std::optional<QString>());
        settle();
        const QList<TodoTask> open = controller->activeIncompleteTasks();
        if (open.size() < 2)
            break;
        const QString id = open.at(1).id();
        QQuickItem *card = findItem(window, u"task_"_s + id);
        QQuickItem *title = card ? findIn(card, u"taskTitle"_s) : nullptr;
        if (!title)
            break;
        const auto detailShows = [window, controller, id] {
            if (controller->selectedTaskIdText() != id)
                return false;
            auto *column = findItem(window, u"desktop_detail_column"_s);
            return column && column->width() > 0 && findIn(column, u"task_detail_pane"_s);
        };
        opens.push_back(timer.measure([&] { click(window, title, 4); }, detailShows));
        settle();
    }
    controller->selectTask(std::optional<QString>());
    report("open_task", opens);

    // --- floors: a repaint of the whole window and of the task list's area with nothing else
    // changed. A veil over the area turns from clear to 1/255 black, which marks all of it dirty
    // (the drawn pixels differ by at most one step).
    const auto repaint = [&](const char *name, QQuickItem *over) {
        Samples taken;
        QQmlEngine *engine = qmlEngine(findItem(window, u"task_list_pane"_s));
        if (!over || !engine || !wanted(name)) {
            report(name, taken);
            return;
        }
        QQmlComponent component(engine);
        component.setData("import QtQuick\nRectangle { color: \"transparent\" }", QUrl());
        auto *veil = qobject_cast<QQuickItem *>(component.create());
        if (!veil) {
            report(name, taken);
            return;
        }
        veil->setParentItem(window->contentItem());
        const QPointF at = over->mapToScene(QPointF(0, 0));
        veil->setPosition(at);
        veil->setSize(over->size());
        veil->setZ(1e6);
        settle();
        for (int i = 0; i < samples; ++i) {
            const QColor next = i % 2 ? QColor(Qt::transparent) : QColor(0, 0, 0, 1);
            taken.push_back(
                timer.measure([&] { veil->setProperty("color", next); },
                              [veil, next] { return veil->property("color").value<QColor>() == next; }));
            settle(150);
        }
        delete veil;
        report(name, taken);
    };
    repaint("repaint_window", window->contentItem());
    repaint("repaint_task_list", findItem(window, u"taskListView"_s));

    // --- rest: no input at all.
    if (!wanted("idle")) {
        QCoreApplication::exit(0);
        return;
    }
    if (!qEnvironmentVariableIsEmpty("VELKIN_BENCH_SESSION")) {
        const appwrite::Realtime &realtime = AppwriteClientService::instance().realtime();
        const bool online = QTest::qWaitFor(
            [&] {
                return !controller->isOffline() && !controller->isSyncing() && !controller->isFlushing()
                    && realtime.state() == appwrite::Realtime::State::Connected;
            },
            120000);
        if (!online) {
            std::fprintf(stderr, "ui_input_bench: never in sync with the realtime connection up\n");
            QCoreApplication::exit(1);
            return;
        }
    }
    settle(2000);
    std::atomic<int> frames {0};
    const QMetaObject::Connection counting = QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; }, Qt::DirectConnection);
    const int idleSeconds = envInt("VELKIN_BENCH_IDLE_S", 30);
    // A plain event loop: QTest::qWait polls every few milliseconds, which would count as wake-ups.
    const IdleFigures before = idleNow();
    QEventLoop rest;
    QTimer::singleShot(idleSeconds * 1000, &rest, &QEventLoop::quit);
    rest.exec();
    const IdleFigures after = idleNow();
    QObject::disconnect(counting);
    const bool realtimeUp =
        AppwriteClientService::instance().realtime().state() == appwrite::Realtime::State::Connected;
    std::printf("ui_idle seconds=%d offline=%d realtime=%d cpu_ms=%.1f frames=%d wakeups=%ld\n", idleSeconds,
                controller->isOffline() ? 1 : 0, realtimeUp ? 1 : 0, after.cpuMs - before.cpuMs,
                frames.load(), after.wakeUps - before.wakeUps);
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

} // namespace

int main(int argc, char *argv[])
{
    velkin::PlatformHooks hooks;
    if (const QString session = qEnvironmentVariable("VELKIN_BENCH_SESSION"); !session.isEmpty())
        hooks.beforeStart = [session](velkin::AppEntry &) -> QCoro::Task<> {
            co_await AppwriteClientService::instance().client().setSession(session);
        };
    hooks.windowCreated = [](QWindow *window) {
        if (auto *quickWindow = qobject_cast<QQuickWindow *>(window))
            QTimer::singleShot(0, quickWindow, [quickWindow] { drive(quickWindow); });
    };
    return velkin::runVelkin(argc, argv, hooks);
}
