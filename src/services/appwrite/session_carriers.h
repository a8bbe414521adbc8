// How the session value travels on the wire. The value is the backend's opaque session string
// (base64 of {"id","secret"}), kept decoded. Requests carry it as the a_session_<project> cookie
// (percent-encoded, as the server wrote it) and in X-Fallback-Cookies (raw), which the server
// reads when the cookie is not usable. Session-creating answers carry it in X-Fallback-Cookies
// and in Set-Cookie.
#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QString>

#include <optional>

namespace appwrite {

QString sessionCookieName(const QString &projectId);
// "a_session_<project>=<percent-encoded value>"
QByteArray sessionCookieHeader(const QString &projectId, const QString &session);
// {"a_session_<project>":"<value>"}
QByteArray fallbackCookiesHeader(const QString &projectId, const QString &session);

// The session a response hands out: from X-Fallback-Cookies first, else from a live (not
// "deleted", not expired) a_session_<project> or its _legacy twin in Set-Cookie.
std::optional<QString> sessionFromResponse(const QString &projectId, const QByteArray &fallbackCookies,
                                           const QList<QNetworkCookie> &setCookies);

} // namespace appwrite
