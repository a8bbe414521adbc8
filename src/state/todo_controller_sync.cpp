// The controller's side of the sync engine, as far as the workspace commands need it. The cache
// store, the repository and the flush arrive with the sync work; until then these steps have
// nothing to act on.
#include "state/todo_controller.h"

void TodoController::_afterQueueMutation(bool debounceCache)
{
    // Becomes: write the offline cache (debounced by 150 ms when asked) and, while the queue holds
    // pending changes, arm the 60-second batch flush; otherwise cancel it.
    Q_UNUSED(debounceCache);
}

void TodoController::_cancelReconnectTimer()
{
    _cancelTimer(_reconnectTimer);
}

void TodoController::_endRealtimeSubscription()
{
    // Becomes: end the repository's realtime subscription.
}

void TodoController::_resetPreferenceRowIds()
{
    // Becomes: the repository forgets the row ids of the preference rows.
}
