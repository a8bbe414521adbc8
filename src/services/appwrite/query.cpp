/*
 * Builds the query texts by streaming JSON through a RapidJSON writer. build() writes the frame
 * shared by the queries, and the public functions hand it a method name, an optional attribute and
 * a callback that fills the "values" array.
 */
#include "services/appwrite/query.h"

#include <functional>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

using namespace Qt::StringLiterals;

namespace appwrite {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void writeString(Writer &writer, const QString &text)
{
    // The writer counts UTF-8 bytes, so the length comes from the converted text, not from the
    // QString.
    const QByteArray utf8 = text.toUtf8();
    writer.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
}

QString build(const char *method, const QString *attribute, const std::function<void(Writer &)> &values)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("method");
    writer.String(method);
    // A null attribute leaves the key out, as in {"method":"limit","values":[25]} for limit(25).
    if (attribute) {
        writer.Key("attribute");
        writeString(writer, *attribute);
    }
    writer.Key("values");
    writer.StartArray();
    values(writer);
    writer.EndArray();
    writer.EndObject();
    return QString::fromUtf8(buffer.GetString(), qsizetype(buffer.GetSize()));
}

} // namespace

QString Query::equal(const QString &attribute, const QString &value)
{
    return equal(attribute, QStringList {value});
}

QString Query::equal(const QString &attribute, const QStringList &values)
{
    // Capturing by reference works because build() runs the callback before it returns. An empty
    // list gives "values":[].
    return build("equal", &attribute, [&values](Writer &writer) {
        for (const QString &value : values)
            writeString(writer, value);
    });
}

QString Query::limit(int count)
{
    return build("limit", nullptr, [count](Writer &writer) { writer.Int(count); });
}

QString Query::cursorAfter(const QString &rowId)
{
    return build("cursorAfter", nullptr, [&rowId](Writer &writer) { writeString(writer, rowId); });
}

} // namespace appwrite
