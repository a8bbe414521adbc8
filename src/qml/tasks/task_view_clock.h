// The clock the task views read "now" from for their date labels. The composition root (or a
// test) points it at the controller's clock, so views and commands agree on the present.
#pragma once

#include "core/clock.h"

namespace TaskViewClock {

// The system clock until set.
Clock &clock();
// nullptr goes back to the system clock.
void setClock(Clock *clock);

} // namespace TaskViewClock
