// Construction, notification and disposal of the controller.
#include "state/todo_controller.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

TodoController::TodoController(ControllerServices services, QObject *parent)
    : QObject(parent), _clock(services.clock), _timers(services.timers),
      _idRandom(QRandomGenerator::system()), _reminderBackend(services.reminderBackend),
      _cacheStore(std::move(services.cacheStore)), _repository(std::move(services.repository)),
      _authService(std::move(services.authService)), _ping(std::move(services.ping)),
      _backupStore(std::move(services.backupStore)),
      _hasRepository(_repository != nullptr), _selectedListId(SmartListIds::myDay)
{
    Q_ASSERT(_clock && _timers);
    _lastKnownDay = _today();
    _folders = {};
    _tasks = {};
    _lists = defaultSmartLists();
    _isDemoMode = false;
}

TodoController::~TodoController() = default;

void TodoController::notifyListeners()
{
    if (_disposed)
        return;
    Q_EMIT changed();
    _scheduleWidgetSync();
}

void TodoController::dispose()
{
    _dayRolloverActive = false;
    _reminderWatcherActive = false;
    _cancelTimer(_midnightTimer);
    _cancelTimer(_reminderCheckTimer);
    _cancelTimer(_batchSyncTimer);
    _cancelReconnectTimer();
    _cancelTimer(_cacheWriteTimer);
    _endRealtimeSubscription();
    _disposed = true;
    disconnect(this, &TodoController::changed, nullptr, nullptr);
}

void TodoController::_cancelTimer(OneShotTimer *timer)
{
    if (timer)
        timer->stop();
}

DateTime TodoController::_today() const
{
    return _now().startOfLocalDay();
}
