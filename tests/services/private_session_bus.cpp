/*
 * Runs a dbus-daemon as a child process and hands out Qt connections to it. start() writes a
 * configuration into the temporary directory, launches the daemon on it and reads the address from
 * its output; connect() depends on that address, so start() must have succeeded first. Connection
 * names are collected as they are handed out, and the destructor uses them to drop the connections
 * before it stops the daemon.
 */
#include "private_session_bus.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// With unix:dir= the daemon picks the socket's file name itself, so the address is not known
// beforehand and has to be read from its output.
QByteArray configFor(const QString &socketDir)
{
    return QByteArrayLiteral(
               "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n"
               "  <type>session</type>\n"
               "  <listen>unix:dir=")
        + socketDir.toUtf8()
        + QByteArrayLiteral("</listen>\n"
                            "  <auth>EXTERNAL</auth>\n"
                            "  <policy context=\"default\">\n"
                            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                            "    <allow eavesdrop=\"true\"/>\n"
                            "    <allow own=\"*\"/>\n"
                            "  </policy>\n"
                            "</busconfig>\n");
}

} // namespace

PrivateSessionBus::~PrivateSessionBus()
{
    // Qt keeps named connections for the whole process, so a name left behind would stay tied to
    // this bus after it is gone.
    for (const QString &name : std::as_const(_connectionNames))
        QDBusConnection::disconnectFromBus(name);
    if (_daemon.state() != QProcess::NotRunning) {
        _daemon.terminate();
        if (!_daemon.waitForFinished(5000)) {
            _daemon.kill();
            _daemon.waitForFinished(5000);
        }
    }
}

bool PrivateSessionBus::start(QString *error)
{
    if (!_dir.isValid()) {
        *error = u"no temporary directory"_s;
        return false;
    }
    const QString configPath = _dir.filePath(u"bus.conf"_s);
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly) || config.write(configFor(_dir.path())) < 0) {
        *error = u"cannot write "_s + configPath;
        return false;
    }
    // QFile buffers its writes; closing flushes them, so the daemon finds the complete
    // configuration when it starts.
    config.close();

    _daemon.setProgram(u"dbus-daemon"_s);
    // Without --nofork the daemon could detach, and the QProcess used to stop it would no longer
    // stand for it.
    _daemon.setArguments({u"--config-file="_s + configPath, u"--print-address"_s, u"--nofork"_s});
    _daemon.setProcessChannelMode(QProcess::SeparateChannels);
    _daemon.start();
    if (!_daemon.waitForStarted(10000)) {
        *error = u"dbus-daemon did not start (is the dbus package installed?): "_s + _daemon.errorString();
        return false;
    }
    // The daemon prints its address once it listens.
    while (!_daemon.canReadLine()) {
        // Output may arrive in pieces, so the loop goes on until a full line is there. The 10
        // seconds apply to each wait, not to the loop as a whole.
        if (!_daemon.waitForReadyRead(10000)) {
            *error = u"dbus-daemon printed no address: "_s
                + QString::fromLocal8Bit(_daemon.readAllStandardError());
            return false;
        }
    }
    _address = QString::fromUtf8(_daemon.readLine()).trimmed();
    return !_address.isEmpty();
}

QDBusConnection PrivateSessionBus::connect(const QString &name)
{
    // connectToBus returns the existing connection when a name is already in use, so callers need
    // a different name for each new one.
    _connectionNames.append(name);
    return QDBusConnection::connectToBus(_address, name);
}

QDBusConnection PrivateSessionBus::connectNowhere(const QString &name)
{
    _connectionNames.append(name);
    return QDBusConnection::connectToBus(u"unix:path="_s + _dir.filePath(u"nobody"_s), name);
}
