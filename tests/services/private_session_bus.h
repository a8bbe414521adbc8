// A D-Bus session bus of the test's own: a dbus-daemon started on a socket in a temporary
// directory and stopped with the object. Its configuration has no service directories, so
// nothing installed on the machine can be activated on it.
#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

class PrivateSessionBus
{
public:
    PrivateSessionBus() = default;
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    // Starts the daemon; on failure returns false and says why in error.
    bool start(QString *error);
    QString address() const { return _address; }
    // A new, separately named connection to this bus.
    QDBusConnection connect(const QString &name);
    // A connection to an address in this bus's directory where nobody listens: never connected,
    // as the session bus of a system that has none. Needs no daemon.
    QDBusConnection connectNowhere(const QString &name);

private:
    QTemporaryDir _dir;
    QProcess _daemon;
    QString _address;
    QStringList _connectionNames;
};
