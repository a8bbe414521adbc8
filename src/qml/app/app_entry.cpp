#include "qml/app/app_entry.h"

#include "core/async.h"
#include "qml/app/icon_font.h"
#include "qml/app/qml_types.h"
#include "qml/sidebar/sidebar_folder_auto_expand.h"
#include "qml/tasks/task_view_clock.h"

#include <QCoroSignal>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velkin {

namespace {

// Reading the offline cache and the first load from the backend parse whole documents on other
// threads; glibc keeps the freed buffers in its per-thread arenas unless asked to give them back.
void releaseFreedHeapMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

AppEntry::AppEntry() : AppEntry(ControllerServices::appDefaults())
{ }

AppEntry::AppEntry(ControllerServices services)
    : _controller(std::make_unique<TodoController>(services)), _theme(std::make_unique<AppTheme>()),
      _timers(services.timers)
{
    // Date labels in the views read the controller's clock, so views and commands agree on today.
    TaskViewClock::setClock(services.clock);
    SidebarFolderAutoExpand::timerSource = services.timers;
    _theme->setDark(_controller->isDarkMode());
    TodoControllerForeign::instance = _controller.get();
    AppThemeForeign::instance = _theme.get();
    Icons::family();
}

AppEntry::~AppEntry()
{
    onQuit();
    TodoControllerForeign::instance = nullptr;
    AppThemeForeign::instance = nullptr;
    TaskViewClock::setClock(nullptr);
    SidebarFolderAutoExpand::timerSource = nullptr;
}

void AppEntry::start(QGuiApplication &app)
{
    _controller->startDayRolloverWatcher();
    _controller->startReminderWatcher();
    _caretBlink = std::make_unique<CaretBlinkTimeout>(app, *_timers);
    _inputFrames = std::make_unique<InputFrameTrigger>(app);
    startDetached([](TodoController *controller, QPointer<AppEntry> self) -> QCoro::Task<> {
        co_await controller->bootstrapSession();
        co_await controller->syncFromHomeWidget();
        releaseFreedHeapMemory();
        if (self)
            Q_EMIT self->startupFinished();
    }(_controller.get(), QPointer<AppEntry>(this)));

    connect(&app, &QGuiApplication::applicationStateChanged, this, &AppEntry::onApplicationStateChanged);
    connect(&app, &QCoreApplication::aboutToQuit, this, &AppEntry::onQuit);
}

void AppEntry::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive) {
        if (_wasInBackground)
            onResumed();
        return;
    }
    _wasInBackground = true;
    onLeftForeground();
}

void AppEntry::onResumed()
{
    if (_disposed)
        return;
    _controller->refreshForDayChange();
    startDetached(_controller->checkDueReminders());
    startDetached(_controller->syncFromHomeWidget());
    startDetached(_controller->onAppResumed());
}

void AppEntry::onLeftForeground()
{
    if (_disposed)
        return;
    startDetached(_controller->flushLocalCache());
    startDetached(_controller->flushPendingChanges());
}

void AppEntry::onQuit()
{
    if (_disposed)
        return;
    _disposed = true;
    // The last change reaches the disk first: a session manager may end the process for good
    // while the push below is still waiting for the network. A stuck disk must not hang the quit.
    if (!_controller->flushLocalCacheBlocking(kQuitCacheWriteBound))
        qWarning("Velkin: the offline cache could not be written before quitting");
    if (_controller->hasPendingChanges() && _controller->hasCurrentUser()) {
        if (!_pushPendingChangesBlocking(kQuitPushBound))
            qWarning("Velkin: pending changes were not pushed before quitting; they stay queued");
        // What went out is no longer queued; what did not stays in the cache for the next run.
        if (!_controller->flushLocalCacheBlocking(kQuitCacheWriteBound))
            qWarning("Velkin: the offline cache could not be written before quitting");
    }
    _controller->dispose();
}

bool AppEntry::_pushPendingChangesBlocking(std::chrono::milliseconds bound)
{
    struct Wait
    {
        QEventLoop loop;
        bool ended = false;
        bool abandoned = false;
    };
    const auto wait = std::make_shared<Wait>();
    startDetached([](QPointer<TodoController> controller, std::shared_ptr<Wait> wait) -> QCoro::Task<> {
        // A flush already under way took its batch with it; the rest goes out in one more.
        while (controller && controller->isFlushing() && !wait->abandoned)
            co_await qCoro(controller.data(), &TodoController::changed);
        if (controller && !wait->abandoned)
            co_await controller->flushPendingChanges();
        wait->ended = true;
        wait->loop.quit();
    }(QPointer<TodoController>(_controller.get()), wait));
    if (!wait->ended) {
        QTimer::singleShot(bound, &wait->loop, &QEventLoop::quit);
        wait->loop.exec();
    }
    wait->abandoned = !wait->ended;
    return wait->ended;
}

} // namespace velkin
