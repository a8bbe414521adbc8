// One local calendar day as the half-open interval of instants [start, end). Comparing instants
// against it needs no time-zone conversion, so day rules over many tasks stay cheap: compute the
// day once, then test each task.
#pragma once

#include "core/date_time.h"

class LocalDay
{
public:
    // The local day the instant falls on.
    static LocalDay containing(const DateTime &instant);

    DateTime start() const { return _start; } // local midnight (or the day's first valid time)
    DateTime end() const { return _end; } // start of the next local day

    bool contains(const DateTime &instant) const { return _start <= instant && instant < _end; }
    // The instant falls on an earlier local day.
    bool isAfter(const DateTime &instant) const { return instant < _start; }

private:
    LocalDay(DateTime start, DateTime end) : _start(start), _end(end) { }
    DateTime _start;
    DateTime _end;
};
