/*
 * Shows reminders by calling the desktop notification server over D-Bus and matches its replies
 * and signals to the app's own ids. Showing or scheduling first goes through initialize(), which
 * probes the server and subscribes to its signals. A scheduled reminder waits in the timetable,
 * whose callback leads through fireScheduled() to notify(), where immediate shows end up too. Two
 * maps tie an id to the server's id and that to the payload, so clicks, closings and cancels find
 * their entry. The coroutines suspend at D-Bus calls, so they check that the backend still exists
 * before touching members again.
 */
#include "services/local_reminder_notification_backend.h"

#include "core/async.h"

#include <QCoroDBus>
#include <QCoroSignal>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QLoggingCategory>
#include <QPointer>
#include <QScopeGuard>
#include <QStringList>
#include <QVariantMap>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(velkinNotifications, "velkin.notifications")

namespace {

const QString kService = u"org.freedesktop.Notifications"_s;
const QString kPath = u"/org/freedesktop/Notifications"_s;
const QString kInterface = u"org.freedesktop.Notifications"_s;
const QString kAppName = u"Velkin"_s;
const QString kDefaultAction = u"default"_s;
const QString kOpenLabel = u"Open"_s;

// A stuck notification server must not hold up a reminder check for D-Bus's 25 s default.
constexpr int kCallTimeoutMs = 5000;
// -1: the server decides how long the notification stays.
constexpr int kServerDefaultTimeout = -1;
// Typed uchar because the urgency hint has to travel as a D-Bus byte; a plain int would be sent as
// a 32-bit integer.
constexpr uchar kUrgencyNormal = 1;

QDBusMessage callOf(const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(arguments);
    return message;
}

// True for an error reply, which is also what a call that ran into kCallTimeoutMs yields. Errors
// are logged here, so callers only decide what to do next.
bool failed(const QDBusMessage &reply, const char *what)
{
    if (reply.type() != QDBusMessage::ErrorMessage)
        return false;
    qCDebug(velkinNotifications) << what << "failed:" << reply.errorName() << reply.errorMessage();
    return true;
}

} // namespace

LocalReminderNotificationBackend::LocalReminderNotificationBackend(QDBusConnection bus, Clock &clock,
                                                                   TimerSource &timers, QObject *parent)
    : QObject(parent), _bus(std::move(bus)), _clock(clock),
      _timetable(clock, timers, [this](int id, ReminderTimetable::Entry due) {
          // Marked before the call is sent: a showDue() for the same minute that runs while the
          // reply is awaited then finds the mark and does not show a second copy. fireScheduled()
          // takes the mark back if the show fails.
          _timetable.markFired(id, due.when);
          velkin::startDetached(fireScheduled(std::move(due), id));
      })
{ }

LocalReminderNotificationBackend::~LocalReminderNotificationBackend()
{
    if (_signalsConnected) {
        _bus.disconnect(kService, kPath, kInterface, u"ActionInvoked"_s, this,
                        SLOT(onActionInvoked(uint, QString)));
        _bus.disconnect(kService, kPath, kInterface, u"NotificationClosed"_s, this,
                        SLOT(onNotificationClosed(uint, uint)));
    }
}

QCoro::Task<> LocalReminderNotificationBackend::initialize(TapCallback onNotificationTap)
{
    if (_initialized)
        co_return;
    // Kept even when this attempt fails, so the retry made by a later operation still reports taps.
    if (onNotificationTap)
        _onNotificationTap = std::move(onNotificationTap);
    if (_connecting) {
        // The wait ends on failure as well as success and carries no result, which is why
        // schedule() and showImmediate() test _initialized again after awaiting this method.
        co_await qCoro(this, &LocalReminderNotificationBackend::connectAttemptEnded);
        co_return;
    }

    if (_busUnavailable)
        co_return;
    if (!_bus.isConnected()) {
        // Qt never reconnects a connection that failed or was lost, so no later reminder could
        // get through either: said once, instead of once for every reminder armed at start.
        _busUnavailable = true;
        qCDebug(velkinNotifications) << "Connecting to the notification service failed: no D-Bus connection"
                                     << _bus.lastError().message();
        setCanShow(false);
        co_return;
    }

    QPointer<LocalReminderNotificationBackend> self(this);
    // A bus without a notification server answers with an error.
    _connecting = true;
    // Only a probe: the capabilities in the reply are not read, just whether a server answered.
    const QDBusPendingCall call = _bus.asyncCall(callOf(u"GetCapabilities"_s), kCallTimeoutMs);
    const QDBusMessage reply = co_await call;
    if (!self)
        co_return;
    _connecting = false;
    // Emits on every way out from here, after _initialized has its final value for this attempt.
    // Without it, an early return would leave the callers waiting on connectAttemptEnded
    // suspended. _connecting is already false by then, so a woken caller can start a new attempt.
    const auto attemptEnded = qScopeGuard([this] { Q_EMIT connectAttemptEnded(); });
    if (failed(reply, "Connecting to the notification service")) {
        setCanShow(false);
        co_return;
    }

    if (!_signalsConnected) {
        // Bound to the service name, so signals from other peers on the bus are not taken.
        const bool tapsConnected = _bus.connect(kService, kPath, kInterface, u"ActionInvoked"_s, this,
                                                SLOT(onActionInvoked(uint, QString)));
        const bool closesConnected = _bus.connect(kService, kPath, kInterface, u"NotificationClosed"_s, this,
                                                  SLOT(onNotificationClosed(uint, uint)));
        _signalsConnected = tapsConnected && closesConnected;
        if (!_signalsConnected) {
            qCDebug(velkinNotifications) << "Listening to the notification service failed";
            setCanShow(false);
            co_return;
        }
    }
    _initialized = true;
    setCanShow(true);
}

QCoro::Task<> LocalReminderNotificationBackend::requestPermissionsIfNeeded()
{
    // The freedesktop service has no permission prompt; this only makes sure it is connected.
    if (_permissionsRequested)
        co_return;
    // Set before the await, so a second call returns at once even while the first is still
    // connecting. A failed attempt is not repeated from here; the next schedule() or
    // showImmediate() makes the retry.
    _permissionsRequested = true;
    if (!_initialized)
        co_await initialize();
}

QCoro::Task<> LocalReminderNotificationBackend::schedule(QString title, QString body, int id, DateTime when,
                                                         QString payload)
{
    if (when <= _clock.now())
        co_return;
    if (!_initialized) {
        QPointer<LocalReminderNotificationBackend> self(this);
        co_await initialize();
        if (!self || !_initialized)
            co_return;
        // Connecting may take up to the call timeout, so the time is checked again. A reminder 3 s
        // ahead whose connection took 4 s is already past and is dropped like one that was late
        // from the start.
        if (when <= _clock.now())
            co_return;
    }
    _timetable.add(id, {std::move(title), std::move(body), std::move(payload), when});
}

QCoro::Task<> LocalReminderNotificationBackend::showImmediate(QString title, QString body, int id,
                                                              QString payload)
{
    if (!_initialized) {
        QPointer<LocalReminderNotificationBackend> self(this);
        co_await initialize();
        if (!self || !_initialized)
            co_return;
    }
    // The result is not passed on; a failed show reaches the app through setCanShow() inside
    // notify().
    co_await notify(std::move(title), std::move(body), id, std::move(payload));
}

QCoro::Task<> LocalReminderNotificationBackend::showDue(QString title, QString body, int id, DateTime when,
                                                        QString payload)
{
    // The scheduled copy fired a moment ago (its timer and the in-app check both ran at the
    // minute): it is on screen, or the user has dismissed it already.
    if (_timetable.hasFiredAt(id, when))
        co_return;
    // Taken off the timetable before showing, so that a timer still armed for this id does not
    // bring the same reminder up again.
    _timetable.remove(id);
    co_await showImmediate(std::move(title), std::move(body), id, std::move(payload));
}

QCoro::Task<> LocalReminderNotificationBackend::cancel(int id)
{
    if (!_initialized)
        co_return;
    _timetable.forget(id);
    _pendingShowById.remove(id);
    const auto shown = _serverIdById.constFind(id);
    if (shown == _serverIdById.constEnd())
        co_return;
    // Copied out first, because forgetShown() removes the entry that the iterator points to.
    const uint serverId = *shown;
    forgetShown(id);
    co_await closeOnServer(serverId);
}

QCoro::Task<> LocalReminderNotificationBackend::cancelAll()
{
    if (!_initialized)
        co_return;
    _timetable.clear();
    _pendingShowById.clear();
    // The ids are copied because the maps are emptied before the first await. The
    // NotificationClosed signals that follow then find nothing to remove, and a show started
    // during the loop records its entry in clean maps.
    const QList<uint> serverIds = _serverIdById.values();
    _serverIdById.clear();
    _payloadByServerId.clear();

    QPointer<LocalReminderNotificationBackend> self(this);
    for (const uint serverId : serverIds) {
        co_await closeOnServer(serverId);
        // Each close suspends, and the backend may be destroyed meanwhile. The next round would
        // use _bus, so the loop stops here.
        if (!self)
            co_return;
    }
}

QCoro::Task<bool> LocalReminderNotificationBackend::notify(QString title, QString body, int id,
                                                           QString payload)
{
    // Incremented before use, so tokens start at 1 and never equal the 0 that
    // _pendingShowById.value() returns for a missing entry.
    const quint64 token = ++_showSequence;
    _pendingShowById.insert(id, token);
    // 0 asks the server for a new notification; any other value makes it replace that one in
    // place.
    const uint replacesId = _serverIdById.value(id, 0);
    QVariantMap hints;
    hints.insert(u"urgency"_s, QVariant::fromValue(kUrgencyNormal));
    // The order is fixed by the Notify method: application, replaced id, icon, summary, body,
    // actions, hints, timeout. Actions are pairs of key and label, and the id is wrapped as uint
    // because the signature demands an unsigned 32-bit value.
    const QVariantList arguments {
        kAppName, QVariant::fromValue(replacesId),          QString(), title,
        body,     QStringList {kDefaultAction, kOpenLabel}, hints,     kServerDefaultTimeout};

    QPointer<LocalReminderNotificationBackend> self(this);
    const QDBusPendingCall call = _bus.asyncCall(callOf(u"Notify"_s, arguments), kCallTimeoutMs);
    const QDBusMessage reply = co_await call;
    if (!self)
        co_return false;
    if (failed(reply, "Showing a notification")) {
        setCanShow(false);
        co_return false;
    }
    setCanShow(true);
    // A reply without arguments also gives 0 here, through the invalid QVariant, and counts as not
    // shown.
    const uint serverId = reply.arguments().value(0).toUInt();
    if (serverId == 0)
        co_return false;

    // Example: id 7 is shown twice in quick succession with tokens 1 and 2. The reply to the first
    // finds 2 and closes its server id, say 40, as nothing is recorded for 7 yet. Had 40 been on
    // screen before, both calls would replace it and the map would still hold 40, so it stays open
    // for the second show.
    if (_pendingShowById.value(id) != token) {
        // Cancelled, or shown again, while this call was under way.
        if (_serverIdById.value(id) != serverId)
            co_await closeOnServer(serverId);
        co_return true;
    }
    _pendingShowById.remove(id);
    // A server may answer a replacement with a new id; the payload under the old one would
    // otherwise stay behind with no id leading to it.
    if (replacesId != 0 && replacesId != serverId)
        _payloadByServerId.remove(replacesId);
    _serverIdById.insert(id, serverId);
    _payloadByServerId.insert(serverId, payload);
    co_return true;
}

QCoro::Task<> LocalReminderNotificationBackend::closeOnServer(uint serverId)
{
    const QDBusPendingCall call =
        _bus.asyncCall(callOf(u"CloseNotification"_s, {QVariant::fromValue(serverId)}), kCallTimeoutMs);
    const QDBusMessage reply = co_await call;
    // Called for its logging only. The entry has been dropped from the maps by now, so a failed
    // close changes nothing here.
    failed(reply, "Closing a notification");
}

// Takes the entry by value, so the coroutine owns its texts while suspended; it is started
// detached and nobody awaits its outcome.
QCoro::Task<> LocalReminderNotificationBackend::fireScheduled(ReminderTimetable::Entry due, int id)
{
    QPointer<LocalReminderNotificationBackend> self(this);
    const DateTime when = due.when;
    const bool shown = co_await notify(std::move(due.title), std::move(due.body), id, std::move(due.payload));
    // Not on screen after all: the in-app check may still show it.
    if (self && !shown)
        _timetable.unmarkFired(id, when);
}

void LocalReminderNotificationBackend::setCanShow(bool canShow)
{
    // Reports changes only. _canShow starts as true, so a first success is silent, and three
    // failures in a row call back once.
    if (_canShow == canShow)
        return;
    _canShow = canShow;
    if (_onAvailabilityChanged)
        _onAvailabilityChanged();
}

void LocalReminderNotificationBackend::forgetShown(int id)
{
    // take() gives 0 for an unknown id, and notify() never stores a payload under 0, so the
    // removal below then does nothing.
    const uint serverId = _serverIdById.take(id);
    _payloadByServerId.remove(serverId);
}

void LocalReminderNotificationBackend::onActionInvoked(uint serverId, const QString &actionKey)
{
    if (actionKey != kDefaultAction)
        return;
    const auto found = _payloadByServerId.constFind(serverId);
    if (found == _payloadByServerId.constEnd())
        return; // not one of ours
    // trimmed() makes a copy, so the tap callback may cancel notifications and change the map
    // without affecting the text it was given.
    const QString payload = found->trimmed();
    if (payload.isEmpty() || !_onNotificationTap)
        return;
    _onNotificationTap(payload);
}

void LocalReminderNotificationBackend::onNotificationClosed(uint serverId, uint reason)
{
    Q_UNUSED(reason);
    // Nothing is removed for another application's notification or one that cancel() has already
    // forgotten, and the scan below is skipped.
    if (!_payloadByServerId.remove(serverId))
        return;
    // The map runs from our id to the server's, so the entry is found by value. Without this, the
    // next show of the id would ask to replace a notification that is gone.
    _serverIdById.removeIf([serverId](const auto &entry) { return entry.value() == serverId; });
}
