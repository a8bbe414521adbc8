/*
 * Writes the session value into the two request headers that can carry it, and reads it back out
 * of a response. All four functions share the cookie name built from the project id, so both
 * directions have to agree on it.
 */
#include "services/appwrite/session_carriers.h"

#include "services/appwrite/json_object.h"

#include <QDateTime>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace appwrite {

QString sessionCookieName(const QString &projectId)
{
    return u"a_session_"_s + projectId;
}

QByteArray sessionCookieHeader(const QString &projectId, const QString &session)
{
    return sessionCookieName(projectId).toUtf8() + '=' + QUrl::toPercentEncoding(session);
}

QByteArray fallbackCookiesHeader(const QString &projectId, const QString &session)
{
    return JsonObject().insert(sessionCookieName(projectId), session).toJson();
}

std::optional<QString> sessionFromResponse(const QString &projectId, const QByteArray &fallbackCookies,
                                           const QList<QNetworkCookie> &setCookies)
{
    const QString name = sessionCookieName(projectId);
    if (!fallbackCookies.isEmpty()) {
        // A header that does not parse, or lacks a non-empty value for this project, is no error;
        // the search moves on to the cookies.
        if (const auto object = JsonObject::parse(fallbackCookies)) {
            if (const auto value = object->string(name); value && !value->isEmpty())
                return value;
        }
    }
    const QByteArray cookieNames[] = {name.toUtf8(), (name + u"_legacy"_s).toUtf8()};
    // The name is the outer loop, so a live cookie under the plain name wins over a _legacy one
    // even when the _legacy one comes first.
    for (const QByteArray &cookieName : cookieNames) {
        for (const QNetworkCookie &cookie : setCookies) {
            if (cookie.name() != cookieName)
                continue;
            const QByteArray value = QByteArray::fromPercentEncoding(cookie.value());
            // A session cookie has no expiration date, and the invalid date it reports counts as
            // not expired.
            const bool expired = cookie.expirationDate().isValid()
                && cookie.expirationDate() <= QDateTime::currentDateTimeUtc();
            if (value.isEmpty() || value == "deleted" || expired)
                continue;
            return QString::fromUtf8(value);
        }
    }
    return std::nullopt;
}

} // namespace appwrite
