// Query strings built by hand. The server decodes queries form-style ('+' is a space), and
// QUrlQuery leaves '+' alone, so every key and value is percent-encoded here, '+' as %2B.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace appwrite {

using QueryParameter = QPair<QString, QString>;

// "k=v&k2=v2" with every byte outside A-Z a-z 0-9 - . _ ~ percent-encoded (brackets of "queries[]" too).
QByteArray encodeQuery(const QList<QueryParameter> &parameters);
// base with the encoded query appended, kept byte for byte.
QUrl withQuery(const QUrl &base, const QList<QueryParameter> &parameters);
// Form-style decoding of one query component: '+' is a space, then %XX.
QString decodeFormComponent(QByteArrayView component);
// All parameters of an encoded query string, in order, form-decoded.
QList<QueryParameter> decodeQuery(QByteArrayView query);

} // namespace appwrite
