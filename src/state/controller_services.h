// The services a TodoController works with, injected at construction so tests can replace them.
// Every "now" and every timer of the controller goes through clock and timers.
#pragma once

#include "core/clock.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

class AuthService;
class BackupStore;
class LocalCacheStore;
class ReminderNotificationBackend;
class TodoRepository;

struct ControllerServices
{
    Clock *clock = &systemClock();
    TimerSource *timers = &systemTimerSource();
    // Not owned. None: the controller makes its own LocalReminderNotificationBackend on the
    // session bus (with the clock and timers above) when it first needs one.
    ReminderNotificationBackend *reminderBackend = nullptr;
    // Backend and offline cache, shared with the controller (a coroutine that is still waiting
    // keeps them alive). Without a repository nothing is queued or synced; without a cache store
    // nothing is cached; without an authentication service no session is checked.
    std::shared_ptr<LocalCacheStore> cacheStore;
    std::shared_ptr<TodoRepository> repository;
    std::shared_ptr<AuthService> authService;
    // Rolling copies of the offline cache; without one no backup is taken.
    std::shared_ptr<BackupStore> backupStore;
    // The connection test (GET /ping, the answer's text). None: the process-wide client's.
    std::function<QCoro::Task<QString>()> ping;

    // The app's own: the process-wide backend client's repository and authentication service
    // and the platform's cache store, on the system clock and timers.
    static ControllerServices appDefaults();
};
