/*
 * Builds a Row from a JSON object, refusing one without a usable $id and leaving any other system
 * field empty when it cannot be read.
 */
#include "services/appwrite/row.h"

namespace appwrite {

std::optional<Row> Row::fromJson(const JsonObject &object)
{
    const auto id = object.string(u"$id");
    if (!id || id->isEmpty())
        return std::nullopt;
    Row row;
    row.id = *id;
    row.tableId = object.string(u"$tableId").value_or(QString());
    row.databaseId = object.string(u"$databaseId").value_or(QString());
    row.createdAt = object.string(u"$createdAt").value_or(QString());
    row.updatedAt = object.string(u"$updatedAt").value_or(QString());
    row.permissions = object.stringList(u"$permissions").value_or(QStringList());
    row.data = object;
    return row;
}

} // namespace appwrite
