// Demo mode: the sample workspace for trying the app without an account. Nothing done in it is
// queued, cached or synced, so it is rebuilt fresh, dated from the moment of entry, every time.
#include "data/mock_data.h"
#include "state/todo_controller.h"

void TodoController::enterDemoMode()
{
    // Nothing of a previous session may keep running or be written later.
    _sync->cancelTimers();
    _cacheWriter->cancelPending();
    _sync->beginNewSession(false);
    _sync->queue().clear();
    _sync->forgetSelfWrites();
    if (_hasRepository) {
        _sync->endRealtimeSubscription();
        _sync->resetPreferenceRowIds();
    }

    _currentUser.reset();
    _isDemoMode = true;
    _sync->setOffline(false);
    _sync->setRequiresReauth(false);
    _authErrorMessage.reset();
    _sync->setStatusMessage(std::nullopt);

    _workspace.setFolders(MockData::folders());
    _workspace.setLists(MockData::lists());
    _workspace.setTasks(MockData::initialTasks(*_clock));

    _selectedListId = SmartListIds::myDay;
    _selectedTaskId.reset();
    _accountDeletionError.reset();
    _rearmReminders();
    notifyListeners();
}
