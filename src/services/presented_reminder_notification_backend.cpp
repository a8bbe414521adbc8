/*
 * Shows reminders through one presenter, opened on first need and then kept for the backend's
 * lifetime. Scheduling and showing go through ensureOpen(), which tries the candidates in order. A
 * due timetable entry arrives in onScheduledDue(), which, like an immediate show, ends in
 * present(); clicks travel back through onClicked() to the tap callback. The presenter calls are
 * synchronous, so the coroutines here do not wait on an outside reply, and availability follows
 * the result of the latest open or show.
 */
#include "services/presented_reminder_notification_backend.h"

#include <QLoggingCategory>

// Shares its category string with the D-Bus backend, so one logging rule covers both; only the C++
// name differs.
Q_LOGGING_CATEGORY(velkinPresentedNotifications, "velkin.notifications")

PresentedReminderNotificationBackend::PresentedReminderNotificationBackend(
    std::vector<NotificationPresenter::Factory> candidates, Clock &clock, TimerSource &timers,
    QObject *parent)
    : QObject(parent), _candidates(std::move(candidates)), _clock(clock),
      _timetable(clock, timers,
                 [this](int id, ReminderTimetable::Entry due) { onScheduledDue(id, std::move(due)); })
{ }

PresentedReminderNotificationBackend::~PresentedReminderNotificationBackend() = default;

bool PresentedReminderNotificationBackend::ensureOpen()
{
    if (_presenter)
        return true;
    for (std::size_t i = 0; i < _candidates.size(); ++i) {
        // An empty factory and one that returns null are both passed over. Every attempt makes new
        // presenters, so open() is called once on each object even when a later operation tries
        // the list again.
        std::unique_ptr<NotificationPresenter> candidate = _candidates[i] ? _candidates[i]() : nullptr;
        if (!candidate)
            continue;
        // A click may arrive while the backend is gone (the presenter's window outlives nothing,
        // but the callback must not reach a destroyed object): the presenter is owned here.
        if (candidate->open([this](const QString &payload) { onClicked(payload); })) {
            _presenter = std::move(candidate);
            // The index counts skipped candidates too: if the first fails and the second opens,
            // this is 1.
            _chosen = static_cast<int>(i);
            setCanShow(true);
            return true;
        }
    }
    qCDebug(velkinPresentedNotifications) << "No notification service is available";
    setCanShow(false);
    return false;
}

QCoro::Task<> PresentedReminderNotificationBackend::initialize(TapCallback onNotificationTap)
{
    if (_presenter)
        co_return;
    // Kept even when this attempt fails, so the retry made by a later operation still reports taps.
    if (onNotificationTap)
        _onNotificationTap = std::move(onNotificationTap);
    ensureOpen();
    co_return;
}

QCoro::Task<> PresentedReminderNotificationBackend::requestPermissionsIfNeeded()
{
    // Windows has no permission prompt for these; this only makes sure a presenter is open.
    if (_permissionsRequested)
        co_return;
    _permissionsRequested = true;
    ensureOpen();
    co_return;
}

QCoro::Task<> PresentedReminderNotificationBackend::schedule(QString title, QString body, int id,
                                                             DateTime when, QString payload)
{
    // The time is tested first, so a reminder already past does not cause a presenter to be
    // opened.
    if (when <= _clock.now() || !ensureOpen())
        co_return;
    _timetable.add(id, {std::move(title), std::move(body), std::move(payload), when});
    co_return;
}

QCoro::Task<> PresentedReminderNotificationBackend::showImmediate(QString title, QString body, int id,
                                                                  QString payload)
{
    if (!ensureOpen())
        co_return;
    if (!present(id, title, body, payload))
        qCDebug(velkinPresentedNotifications) << "Showing a notification failed";
    co_return;
}

QCoro::Task<> PresentedReminderNotificationBackend::showDue(QString title, QString body, int id,
                                                            DateTime when, QString payload)
{
    // Its timer and the in-app check both ran at the minute: the scheduled copy is shown already.
    if (_timetable.hasFiredAt(id, when))
        co_return;
    // Removed before showing, so a timer still armed for this id does not repeat the reminder.
    _timetable.remove(id);
    co_await showImmediate(std::move(title), std::move(body), id, std::move(payload));
}

QCoro::Task<> PresentedReminderNotificationBackend::cancel(int id)
{
    // schedule() and showImmediate() do nothing without an open presenter, so until then there is
    // no timer or notification to withdraw.
    if (!_presenter)
        co_return;
    _timetable.forget(id);
    _presenter->close(id);
    co_return;
}

QCoro::Task<> PresentedReminderNotificationBackend::cancelAll()
{
    if (!_presenter)
        co_return;
    _timetable.clear();
    _presenter->closeAll();
    co_return;
}

void PresentedReminderNotificationBackend::onClicked(const QString &payload)
{
    const QString taskId = payload.trimmed();
    if (taskId.isEmpty() || !_onNotificationTap)
        return;
    _onNotificationTap(taskId);
}

void PresentedReminderNotificationBackend::onScheduledDue(int id, ReminderTimetable::Entry due)
{
    if (!_presenter)
        return;
    // Marked only after a successful show. After a failure showDue() finds no mark for that time
    // and can still show the reminder itself.
    if (present(id, due.title, due.body, due.payload))
        _timetable.markFired(id, due.when);
    else
        qCDebug(velkinPresentedNotifications) << "Showing a scheduled notification failed";
}

bool PresentedReminderNotificationBackend::present(int id, const QString &title, const QString &body,
                                                   const QString &payload)
{
    // Needs an open presenter; both callers check for one first.
    const bool shown = _presenter->show(id, title, body, payload);
    // One failed show reports notifications as unavailable, and the next successful one reports
    // them available again.
    setCanShow(shown);
    return shown;
}

void PresentedReminderNotificationBackend::setCanShow(bool canShow)
{
    if (_canShow == canShow)
        return;
    // Stored before the callback runs, so a callback that asks canShowNotifications() gets the new
    // value.
    _canShow = canShow;
    if (_onAvailability)
        _onAvailability();
}
