// A freedesktop notification server for tests: records what it is asked to show and close,
// and sends the signals a real server sends when the user clicks or dismisses a notification.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

class RecordingNotificationServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown
    {
        uint id = 0;
        QString appName;
        uint replacesId = 0;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    using QObject::QObject;

    // Takes the well-known name on the bus; false when that fails.
    bool registerOn(QDBusConnection bus);

    // The user clicked (action "default") or chose another action.
    void invokeAction(uint id, const QString &actionKey);
    // The user dismissed the notification.
    void dismiss(uint id);

    QList<Shown> shown;
    QList<uint> closeRequests;
    // Methods called, in order, except GetServerInformation (the tests' round-trip probe).
    QStringList calls;
    QSet<uint> open;
    // While set, Notify answers with an error (a server that refuses notifications); the
    // refused calls are still recorded in calls.
    bool refuseNotify = false;

public Q_SLOTS:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);

private:
    void emitClosed(uint id, uint reason);

    QDBusConnection _bus {QString()};
    uint _lastId = 0;
};
