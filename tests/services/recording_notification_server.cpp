/*
 * Answers the notification methods over D-Bus and keeps what arrived in public lists that a test
 * can inspect. Notify adds an id to the open set, and CloseNotification or dismiss takes it out
 * again and sends NotificationClosed. Signals go out on the connection stored by registerOn, so
 * that call has to come first.
 */
#include "recording_notification_server.h"

#include <QDBusError>
#include <QDBusMessage>

using namespace Qt::StringLiterals;

namespace {
const QString kPath = u"/org/freedesktop/Notifications"_s;
const QString kInterface = u"org.freedesktop.Notifications"_s;
constexpr uint kReasonDismissed = 2;
constexpr uint kReasonClosedByCall = 3;
} // namespace

bool RecordingNotificationServer::registerOn(QDBusConnection bus)
{
    _bus = bus;
    // The object is exported before the name is claimed, so a client that reacts to the name
    // appearing already finds the methods.
    return _bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots)
        && _bus.registerService(u"org.freedesktop.Notifications"_s);
}

uint RecordingNotificationServer::Notify(const QString &appName, uint replacesId, const QString &appIcon,
                                         const QString &summary, const QString &body,
                                         const QStringList &actions, const QVariantMap &hints,
                                         int expireTimeout)
{
    Q_UNUSED(appIcon);
    Q_UNUSED(expireTimeout);
    calls.append(u"Notify"_s);
    if (refuseNotify) {
        // An error reply sent through QDBusContext replaces the normal one, so the 0 returned
        // below does not reach the caller.
        sendErrorReply(QDBusError::AccessDenied, u"Notifications are turned off"_s);
        return 0;
    }
    // An id is reused only while it is open: the first call gets 1, a call replacing 1 gets 1
    // again, but after 1 is closed the same request gets 2. Zero is never open, as ids start at 1.
    const uint id = open.contains(replacesId) ? replacesId : ++_lastId;
    open.insert(id);
    shown.append({id, appName, replacesId, summary, body, actions, hints});
    return id;
}

void RecordingNotificationServer::CloseNotification(uint id)
{
    calls.append(u"CloseNotification"_s);
    closeRequests.append(id);
    // An unknown or already closed id is recorded as a request but sends no signal, so each
    // notification is reported closed once.
    if (open.remove(id))
        emitClosed(id, kReasonClosedByCall);
}

QStringList RecordingNotificationServer::GetCapabilities()
{
    calls.append(u"GetCapabilities"_s);
    return {u"actions"_s, u"body"_s};
}

QString RecordingNotificationServer::GetServerInformation(QString &vendor, QString &version,
                                                          QString &specVersion)
{
    vendor = u"Velkin tests"_s;
    version = u"1"_s;
    specVersion = u"1.2"_s;
    return u"recording-notification-server"_s;
}

void RecordingNotificationServer::invokeAction(uint id, const QString &actionKey)
{
    // Sends the signal whether or not the id is open, and leaves the notification open afterwards.
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, u"ActionInvoked"_s);
    signal << id << actionKey;
    _bus.send(signal);
}

void RecordingNotificationServer::dismiss(uint id)
{
    if (open.remove(id))
        emitClosed(id, kReasonDismissed);
}

void RecordingNotificationServer::emitClosed(uint id, uint reason)
{
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, u"NotificationClosed"_s);
    signal << id << reason;
    _bus.send(signal);
}
