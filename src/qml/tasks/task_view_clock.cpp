/*
 * Hands out one process-wide clock through a pointer it does not own.
 */
#include "task_view_clock.h"

namespace {
Clock *g_clock = nullptr;
}

namespace TaskViewClock {

Clock &clock()
{
    return g_clock ? *g_clock : systemClock();
}

void setClock(Clock *clock)
{
    g_clock = clock;
}

} // namespace TaskViewClock
