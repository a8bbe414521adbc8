// Query texts for list calls, as the backend reads them: compact JSON objects with "method",
// "attribute" (when used) and "values".
#pragma once

#include <QString>
#include <QStringList>

namespace appwrite {

class Query
{
public:
    // {"method":"equal","attribute":"<attribute>","values":["<value>"]}
    static QString equal(const QString &attribute, const QString &value);
    // Matches any of the values.
    static QString equal(const QString &attribute, const QStringList &values);
    // {"method":"limit","values":[<n>]}
    static QString limit(int count);
    // {"method":"cursorAfter","values":["<rowId>"]}
    static QString cursorAfter(const QString &rowId);
};

} // namespace appwrite
