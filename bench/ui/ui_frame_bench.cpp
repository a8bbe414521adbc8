// Frame times of the task list pane with 10,000 (or more) tasks in a real window: scrolling the list (a
// steady step of contentY per frame) and typing into quick add (one key per frame, a submit now
// and then). For each measured frame it records the work (the change itself, then the frame from
// the start of its processing on the GUI thread to its swap), the time from the change to that
// swap and the time since the previous swap, and prints p50/p95/max per scenario. It also counts
// the frames drawn while the pane is at rest.
//   ui_frame_bench [tasks=10000]
#include "qml/app/controls_style.h"
#include "qml/app/qml_types.h"
#include "qml/app/renderer_choice.h"
#include "services/local_cache_store.h"
#include "state/todo_controller.h"
#include "theme/app_theme.h"
#include "ui_bench_workspace.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The workspace as if restored from the disk, without the file work.
class MemoryCacheStore final : public LocalCacheStore
{
public:
    explicit MemoryCacheStore(CachedWorkspaceState state) : _state(std::move(state)) { }
    QCoro::Task<std::optional<CachedWorkspaceState>> load() override { co_return _state; }
    QCoro::Task<> save(CachedWorkspaceState state) override
    {
        _state = std::move(state);
        co_return;
    }
    QCoro::Task<> clear() override
    {
        _state.reset();
        co_return;
    }
    bool waitForPendingWrites(std::chrono::milliseconds) override { return true; }

private:
    std::optional<CachedWorkspaceState> _state;
};

struct Stats
{
    double p50 = 0, p95 = 0, max = 0;
};

Stats stats(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    auto at = [&v](double q) {
        return v[std::min(v.size() - 1, size_t(std::ceil(q * double(v.size()))) - 1)];
    };
    return {at(0.50), at(0.95), v.back()};
}

// Drives one change per frame. A change counts for the first frame whose synchronisation saw it.
class FrameDriver
{
public:
    // step makes the next change and returns its sample's kind, or an empty string when done.
    using Step = std::function<QString()>;

    explicit FrameDriver(QQuickWindow *window) : _window(window)
    {
        _clock.start();
        // A frame starts on the GUI thread (animations, polish), is synchronised while that thread
        // waits, and is rendered and swapped on the render thread.
        QObject::connect(
            window, &QQuickWindow::afterAnimating, window, [this] { _frameStart = _clock.nsecsElapsed(); },
            Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::beforeSynchronizing, window,
            [this] {
                // A frame synchronised while a change is still being made shows none of it.
                _syncedSeq = _stepping.load() ? -1 : _changeSeq.load();
                _syncedStart = _frameStart.load();
            },
            Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [this] {
                const qint64 now = _clock.nsecsElapsed();
                const int seq = _syncedSeq;
                const qint64 start = _syncedStart;
                QMetaObject::invokeMethod(
                    _window, [this, now, seq, start] { onSwapped(now, seq, start); }, Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    }

    // Runs step until it is done or frames changes were measured; returns the samples by kind.
    void run(Step step, int frames)
    {
        _step = std::move(step);
        _remaining = frames;
        _samples.clear();
        _lastSwap = -1;
        next();
        // The app's own event loop: QTest::qWaitFor sleeps 10 ms between its rounds, which would
        // hold back each frame's turn and the next change.
        if (_step) {
            QEventLoop waiting;
            _waiting = &waiting;
            QTimer limit;
            limit.setSingleShot(true);
            QObject::connect(&limit, &QTimer::timeout, &waiting, &QEventLoop::quit);
            limit.start(600000);
            waiting.exec();
            _waiting = nullptr;
        }
        if (_step)
            std::fprintf(stderr, "ui_frame_bench: a scenario did not finish\n");
    }

    struct Sample
    {
        QString kind;
        double changeToSwapMs; // from the change to the swap of the frame that shows it
        double workMs; // the change itself (key handling) plus that frame's animations, polish,
                       // sync, render and swap; without the wait for the frame's turn
        double intervalMs; // since the previous swap; negative for the first
    };
    const std::vector<Sample> &samples() const { return _samples; }

private:
    void next()
    {
        if (!_step)
            return;
        if (_remaining-- <= 0) {
            finish();
            return;
        }
        _changeAt = _clock.nsecsElapsed();
        // QTest's key clicks on a window process events, so swaps of earlier frames are handled
        // while the step runs; they must not start the next step inside this one (which would
        // also free the running step when the scenario ends there).
        _stepping = true;
        _kind = _step();
        _stepping = false;
        _changeTook = _clock.nsecsElapsed() - _changeAt;
        if (_kind.isEmpty()) {
            finish();
            return;
        }
        ++_changeSeq;
        _window->update();
    }

    void finish()
    {
        _step = nullptr;
        if (_waiting)
            _waiting->quit();
    }

    void onSwapped(qint64 at, int seq, qint64 frameStart)
    {
        const double interval = _lastSwap < 0 ? -1.0 : double(at - _lastSwap) / 1e6;
        _lastSwap = at;
        if (_stepping.load() || !_step || seq != _changeSeq.load())
            return; // a frame of something else (an animation, the cursor)
        const qint64 work = _changeTook + (at - std::max(frameStart, _changeAt + _changeTook));
        _samples.push_back({_kind, double(at - _changeAt) / 1e6, double(work) / 1e6, interval});
        next();
    }

    QQuickWindow *_window;
    QElapsedTimer _clock;
    std::atomic<int> _changeSeq {0};
    std::atomic<int> _syncedSeq {0};
    std::atomic<bool> _stepping {false};
    std::atomic<qint64> _frameStart {0};
    std::atomic<qint64> _syncedStart {0};
    Step _step;
    QEventLoop *_waiting = nullptr; // the wait of run(), ended when the step is done
    int _remaining = 0;
    qint64 _changeAt = 0;
    qint64 _changeTook = 0;
    qint64 _lastSwap = -1;
    QString _kind;
    std::vector<Sample> _samples;
};

void print(const QString &scenario, const std::vector<FrameDriver::Sample> &samples, const QString &kind)
{
    std::vector<double> cost;
    std::vector<double> work;
    std::vector<double> interval;
    for (const FrameDriver::Sample &s : samples) {
        if (s.kind != kind)
            continue;
        cost.push_back(s.changeToSwapMs);
        work.push_back(s.workMs);
        if (s.intervalMs >= 0)
            interval.push_back(s.intervalMs);
    }
    const Stats c = stats(cost);
    const Stats w = stats(work);
    const Stats i = stats(interval);
    std::printf(
        "ui_frames scenario=%s kind=%s frames=%zu frame_work_ms p50=%.2f p95=%.2f max=%.2f"
        " | change_to_frame_ms p50=%.2f p95=%.2f max=%.2f | frame_interval_ms p50=%.2f p95=%.2f max=%.2f\n",
        qPrintable(scenario), qPrintable(kind), cost.size(), w.p50, w.p95, w.max, c.p50, c.p95, c.max, i.p50,
        i.p95, i.max);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"VelkinFrameBench"_s);
    velkin::useControlsStyle();
    // The renderer the app would pick on this display.
    velkin::chooseRenderer();
    const int taskCount = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 10000;

    // All tasks in one custom list, so the pane lists every one of them.
    auto store = std::make_shared<MemoryCacheStore>(velkin::bench::benchWorkspace(taskCount, 1));
    TodoController controller(ControllerServices {.cacheStore = store});
    AppTheme theme;
    TodoControllerForeign::instance = &controller;
    AppThemeForeign::instance = &theme;
    QCoro::waitFor(controller.bootstrapSession());
    controller.selectList(velkin::bench::benchListId(0));

    QQmlEngine engine;
    // Qt 6.4 does not look for modules in the resources; "import Velkin" needs qrc:/Velkin/qmldir.
    engine.addImportPath(u"qrc:/"_s);
    QQmlComponent paneFile(&engine, QUrl(u"qrc:/Velkin/tasks/TaskListPane.qml"_s));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Velkin\nTaskListPane {}", QUrl(u"qrc:/ui_frame_bench.qml"_s));
    auto *pane = qobject_cast<QQuickItem *>(component.create());
    if (!pane) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(paneFile.errorString()),
                     qPrintable(component.errorString()));
        return 1;
    }
    QQuickWindow window;
    window.resize(1280, 720);
    pane->setParentItem(window.contentItem());
    pane->setSize(QSizeF(1280, 720));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "ui_frame_bench: window not exposed\n");
        return 1;
    }
    window.requestActivate();
    if (!QTest::qWaitForWindowActive(&window))
        std::fprintf(stderr, "ui_frame_bench: window not active; keys go to it anyway\n");
    QTest::qWait(500);

    auto *list = pane->findChild<QQuickItem *>(u"taskListView"_s);
    auto *field = pane->findChild<QQuickItem *>(u"quickAddField"_s);
    if (!list || !field) {
        std::fprintf(stderr, "ui_frame_bench: taskListView or quickAddField not found\n");
        return 1;
    }
    std::printf("ui_frames tasks_in_list=%d list_count=%d\n",
                controller.taskCountInList(velkin::bench::benchListId(0)), list->property("count").toInt());

    // At rest the pane should draw nothing; frames here come from something that keeps animating.
    std::atomic<int> idleFrames {0};
    const QMetaObject::Connection counting = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, [&idleFrames] { ++idleFrames; }, Qt::DirectConnection);
    QTest::qWait(1500);
    QObject::disconnect(counting);
    std::printf("ui_frames idle_frames_in_1500ms=%d\n", idleFrames.load());

    FrameDriver driver(&window);
    auto scroll = [&](qreal stepPx, int frames, const QString &name) {
        list->setProperty("contentY", list->property("originY"));
        QTest::qWait(200);
        driver.run(
            [&]() -> QString {
                const qreal end = list->property("originY").toReal()
                    + list->property("contentHeight").toReal() - list->height();
                const qreal y = list->property("contentY").toReal();
                if (y >= end)
                    return {};
                list->setProperty("contentY", std::min(end, y + stepPx));
                return u"scroll"_s;
            },
            frames);
        print(name, driver.samples(), u"scroll"_s);
    };
    scroll(40, 900, u"scroll_40px_per_frame"_s);
    scroll(400, 900, u"scroll_400px_per_frame"_s);

    list->setProperty("contentY", list->property("originY"));
    QMetaObject::invokeMethod(field, "forceActiveFocus");
    QTest::qWait(200);
    int key = 0;
    driver.run(
        [&]() -> QString {
            ++key;
            if (key % 25 == 0) {
                QTest::keyClick(&window, Qt::Key_Return);
                QMetaObject::invokeMethod(field, "forceActiveFocus");
                return u"submit"_s;
            }
            QTest::keyClick(&window, char('a' + key % 26));
            return u"key"_s;
        },
        500);
    print(u"quick_add"_s, driver.samples(), u"key"_s);
    print(u"quick_add"_s, driver.samples(), u"submit"_s);
    std::printf("ui_frames tasks_in_list_after=%d\n",
                controller.taskCountInList(velkin::bench::benchListId(0)));

    delete pane;
    controller.dispose();
    TodoControllerForeign::instance = nullptr;
    AppThemeForeign::instance = nullptr;
    return 0;
}
