// Reminders waiting in this process for their instant (the platform services show notifications
// only when asked), on the injected clock and timers, and the instant each id's copy last fired at,
// so that the in-app check for that same instant shows nothing more.
#pragma once

#include "core/clock.h"
#include "core/date_time.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class ReminderTimetable final : public QObject
{
    Q_OBJECT
public:
    struct Entry
    {
        QString title;
        QString body;
        QString payload;
        DateTime when;
    };
    // Called at the entry's instant, after it has left the timetable.
    using DueCallback = std::function<void(int id, Entry entry)>;

    ReminderTimetable(Clock &clock, TimerSource &timers, DueCallback onDue, QObject *parent = nullptr);

    // Replaces what waits under the id (and forgets when it last fired).
    void add(int id, Entry entry);
    // Stops what waits under the id; its fired instant is kept.
    void remove(int id);
    // Stops what waits under the id and forgets when it fired.
    void forget(int id);
    // Stops everything and forgets every fired instant.
    void clear();

    bool hasFiredAt(int id, DateTime when) const;
    void markFired(int id, DateTime when) { _firedAt.insert(id, when); }
    // Undoes markFired(id, when) unless the id has fired at another instant since.
    void unmarkFired(int id, DateTime when);

    int size() const { return static_cast<int>(_waiting.size()); }

private:
    struct Waiting
    {
        Entry entry;
        OneShotTimer *timer = nullptr;
    };

    void arm(Waiting &waiting);
    void onTimeout(int id);

    Clock &_clock;
    TimerSource &_timers;
    DueCallback _onDue;
    QHash<int, Waiting> _waiting;
    QHash<int, DateTime> _firedAt;
};
