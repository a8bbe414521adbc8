// Form-style query-string and cookie decoding as the backend's PHP front end does it:
// '+' is a space, keys may carry the array forms name[] and name[N], brackets may be percent-encoded.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace velkin::devserver {

using FormPairs = QList<std::pair<QString, QString>>;

// Percent-decodes a form component, turning '+' into a space first.
QString formDecode(QByteArrayView component);

FormPairs decodeFormQuery(const QByteArray &encodedQuery);

// The value of a plain (non-array) parameter, first occurrence.
std::optional<QString> formValue(const FormPairs &pairs, const QString &name);

// The values of an array parameter sent as name[]=… or name[N]=…, in the order they appear.
QStringList formArray(const FormPairs &pairs, const QString &name);

// Cookie header "a=1; b=2" with the values form-decoded, as PHP fills $_COOKIE.
QMap<QString, QString> parseCookieHeader(const QByteArray &header);

// The encoding a cookie value gets in Set-Cookie (everything but unreserved characters escaped).
QByteArray cookieEncode(const QString &value);

} // namespace velkin::devserver
