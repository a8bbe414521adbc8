// Counts the reminder backend's "Connecting to the notification service failed" lines while it
// lives: one per attempt to reach the notification service that did not connect. Every message
// still goes on to the test's own output.
#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

class FailedConnectLog
{
public:
    FailedConnectLog() : _previous(qInstallMessageHandler(&FailedConnectLog::handle))
    {
        s_current = this;
        QLoggingCategory::setFilterRules(QStringLiteral("velkin.notifications.debug=true"));
    }
    ~FailedConnectLog()
    {
        qInstallMessageHandler(_previous);
        s_current = nullptr;
    }
    FailedConnectLog(const FailedConnectLog &) = delete;
    FailedConnectLog &operator=(const FailedConnectLog &) = delete;

    int count() const { return _count; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        FailedConnectLog *self = s_current;
        if (!self)
            return;
        if (qstrcmp(context.category, "velkin.notifications") == 0
            && message.startsWith(QLatin1String("Connecting to the notification service failed")))
            ++self->_count;
        if (self->_previous)
            self->_previous(type, context, message);
    }

    inline static FailedConnectLog *s_current = nullptr;
    QtMessageHandler _previous;
    int _count = 0;
};
