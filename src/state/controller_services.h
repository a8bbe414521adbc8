// The services a TodoController works with, injected at construction so tests can replace them.
// Every "now" and every timer of the controller goes through clock and timers.
#pragma once

#include "core/clock.h"

struct ControllerServices
{
    Clock *clock = &systemClock();
    TimerSource *timers = &systemTimerSource();
    // The repository, the authentication service, the offline cache store and the reminder
    // backend join here when they exist; the controller runs without them until then.
};
