// One HTTP answer as the backend writes it, serialised by hand so that tests can also get
// malformed ones (raw bodies, a connection cut after part of the body).
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <utility>

namespace velkin::devserver {

inline constexpr auto serverVersion = "1.8.1";

struct HttpReply
{
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // When >= 0, the connection is cut after this many body bytes (Content-Length still names the whole
    // body).
    qsizetype cutAfter = -1;

    static HttpReply json(int status, const QJsonValue &value);
    // The backend's error body {"message","code","type","version"}; an empty message takes the type's
    // default.
    static HttpReply error(int status, const QString &type, const QString &message = {});
    static HttpReply noContent();
    static HttpReply text(int status, const QByteArray &contentType, const QByteArray &body);
    static HttpReply htmlError(int status, const QString &type, const QString &message);
    static HttpReply redirect(int status, const QByteArray &location);

    void addHeader(const QByteArray &name, const QByteArray &value) { headers.append({name, value}); }
    QByteArray serialize(bool keepAlive) const;
};

// The default message of an error type, as the backend words it.
QString defaultErrorMessage(const QString &type);

} // namespace velkin::devserver
