// The realtime service: accepts WebSocket connections on /v1/realtime, authenticates them by the
// upgrade's session carriers or an "authentication" message, answers pings, and fans row events
// out to every connection that subscribed to one of the event's channels and may read the row.
#pragma once

#include "backend_store.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QWebSocket;

namespace velkin::devserver {

class RealtimeHub : public QObject
{
    Q_OBJECT

public:
    RealtimeHub(BackendStore &store, QString projectId, QObject *parent = nullptr);
    ~RealtimeHub() override;

    // Takes a freshly upgraded connection; checks path, project, origin and channels, then sends "connected".
    void accept(std::unique_ptr<QWebSocket> socket);

    // Publishes a row change (action: create, update, upsert or delete) on the 1.8 and 1.9 channel forms.
    void publishRow(const Table &table, const Row &row, const QString &action);
    void publishAccount(const QString &userId, const QStringList &events, const QJsonObject &payload);

    // Closes every connection; graceful sends a close frame (1001), otherwise the TCP link is cut.
    int closeAll(bool graceful);
    int connectionCount() const { return static_cast<int>(_connections.size()); }
    QJsonArray describe() const;

    // The event names of a row event, every wildcard variant, in the order the backend generates them.
    static QStringList rowEventNames(const QString &db, const QString &table, const QString &row,
                                     const QString &action);
    static QStringList rowChannels(const QString &db, const QString &table, const QString &row);

Q_SIGNALS:
    void connectionsChanged();

private:
    struct Connection
    {
        QStringList channels;
        QString userId; // empty: guest
        QStringList roles;
    };

    void onMessage(QWebSocket *socket, const QString &text);
    void sendError(QWebSocket *socket, int code, const QString &message, bool close);
    void send(QWebSocket *socket, const QJsonObject &message);
    void deliver(const QStringList &channels, const QStringList &roles, const QJsonObject &data);
    QStringList acceptedChannels(const QStringList &requested, const QString &userId) const;
    QJsonValue userJson(const QString &userId) const;

    BackendStore &_store;
    QString _projectId;
    QHash<QWebSocket *, Connection> _connections;
};

} // namespace velkin::devserver
