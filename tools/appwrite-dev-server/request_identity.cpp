/*
 * Finds out who sent a request from its headers alone, independent of the transport: the caller
 * passes a lookup function, so a WebSocket upgrade can use the same code as other requests.
 */
#include "request_identity.h"

#include "form_query.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace velkin::devserver {

QString sessionCookieName(const QString &projectId)
{
    return u"a_session_"_s + projectId;
}

const Session *sessionFromHeaders(const BackendStore &store, const QString &projectId,
                                  const HeaderLookup &header)
{
    const QString name = sessionCookieName(projectId);
    const auto cookies = parseCookieHeader(header("cookie"));
    // Absent carriers simply leave an empty candidate. The loop below goes on past values that do
    // not resolve, so a stale cookie does not hide a good session in a later header.
    QStringList candidates {cookies.value(name), cookies.value(name + u"_legacy"_s),
                            QString::fromUtf8(header("x-appwrite-session"))};
    const QByteArray fallback = header("x-fallback-cookies");
    // This header holds a JSON object from cookie name to value; malformed JSON yields an empty
    // object and thus an empty candidate.
    if (!fallback.isEmpty())
        candidates.append(QJsonDocument::fromJson(fallback).object().value(name).toString());
    for (const QString &value : candidates) {
        if (const Session *session = store.resolveSession(value))
            return session;
    }
    return nullptr;
}

bool isRegisteredOrigin(const QString &origin, const QString &projectId)
{
    if (origin.isEmpty())
        return true;
    const QUrl url(origin);
    const QString scheme = url.scheme();
    if (scheme == u"http"_s || scheme == u"https"_s)
        return url.host() == u"localhost"_s || url.host() == u"127.0.0.1"_s;
    return scheme == u"exp"_s || scheme == u"appwrite-callback-"_s + projectId;
}

} // namespace velkin::devserver
