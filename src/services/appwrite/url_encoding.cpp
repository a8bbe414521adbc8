/*
 * Encodes parameter lists into query strings and decodes them again. Both directions keep the
 * order of the parameters and any repeated keys, which a map would lose.
 */
#include "services/appwrite/url_encoding.h"

namespace appwrite {

QByteArray encodeQuery(const QList<QueryParameter> &parameters)
{
    QByteArray query;
    for (const auto &[key, value] : parameters) {
        if (!query.isEmpty())
            query += '&';
        query += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return query;
}

QUrl withQuery(const QUrl &base, const QList<QueryParameter> &parameters)
{
    QUrl url = base;
    if (parameters.isEmpty()) {
        // A null string removes the query along with its question mark; a query already in base is
        // replaced in either case.
        url.setQuery(QString());
        return url;
    }
    // Already fully encoded; TolerantMode keeps %2B as %2B rather than turning it into '+'.
    url.setQuery(QString::fromLatin1(encodeQuery(parameters)), QUrl::TolerantMode);
    return url;
}

QString decodeFormComponent(QByteArrayView component)
{
    QByteArray bytes = component.toByteArray();
    // The plus signs must go first: "a+b%2Bc" becomes "a b%2Bc" and then "a b+c", whereas the
    // other order would turn the encoded plus into a space too.
    bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

QList<QueryParameter> decodeQuery(QByteArrayView query)
{
    QList<QueryParameter> parameters;
    const QList<QByteArray> pairs = query.toByteArray().split('&');
    for (const QByteArray &pair : pairs) {
        if (pair.isEmpty())
            continue;
        // Only the first equals sign splits, so "k=a=b" gives the key "k" and the value "a=b".
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0)
            parameters.append({decodeFormComponent(pair), QString()});
        else
            parameters.append(
                {decodeFormComponent(pair.left(equals)), decodeFormComponent(pair.mid(equals + 1))});
    }
    return parameters;
}

} // namespace appwrite
