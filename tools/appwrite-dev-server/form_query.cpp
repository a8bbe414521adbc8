/*
 * Decodes query strings and Cookie headers into text. Queries are split on & and = before
 * decoding, so an escaped separator such as %26 stays inside its key or value. The resulting pair
 * list keeps order and duplicates, and the lookup functions scan it linearly.
 */
#include "form_query.h"

#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace velkin::devserver {

QString formDecode(QByteArrayView component)
{
    QByteArray bytes = component.toByteArray();
    // Must come before percent-decoding: "a%2Bb+c" gives "a+b c", while the reverse order would
    // turn the escaped plus into a space too.
    bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

FormPairs decodeFormQuery(const QByteArray &encodedQuery)
{
    FormPairs pairs;
    for (const QByteArray &part : encodedQuery.split('&')) {
        if (part.isEmpty())
            continue;
        const qsizetype eq = part.indexOf('=');
        if (eq < 0)
            pairs.append({formDecode(part), QString()});
        else
            pairs.append({formDecode(QByteArrayView(part).first(eq)),
                          formDecode(QByteArrayView(part).sliced(eq + 1))});
    }
    return pairs;
}

std::optional<QString> formValue(const FormPairs &pairs, const QString &name)
{
    for (const auto &[key, value] : pairs) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

QStringList formArray(const FormPairs &pairs, const QString &name)
{
    // The digits are optional and their value is ignored: name[] and name[7] match, name[x] and
    // the bare name don't.
    static const QRegularExpression indexed(u"^\\[\\d*\\]$"_s);
    QStringList values;
    for (const auto &[key, value] : pairs) {
        if (key.startsWith(name) && indexed.match(QStringView(key).sliced(name.size())).hasMatch())
            values.append(value);
    }
    return values;
}

QMap<QString, QString> parseCookieHeader(const QByteArray &header)
{
    QMap<QString, QString> cookies;
    for (const QByteArray &part : header.split(';')) {
        const QByteArray item = part.trimmed();
        const qsizetype eq = item.indexOf('=');
        // Drops items with no "=" or with an empty name.
        if (eq <= 0)
            continue;
        const QString name = QString::fromUtf8(item.first(eq));
        // The first of several equal names wins.
        if (!cookies.contains(name))
            cookies.insert(name, formDecode(QByteArrayView(item).sliced(eq + 1)));
    }
    return cookies;
}

QByteArray cookieEncode(const QString &value)
{
    return QUrl::toPercentEncoding(value);
}

} // namespace velkin::devserver
