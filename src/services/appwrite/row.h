// A TablesDB row as the backend returns it: the system fields, and the whole row object as
// JSON (system fields and columns) so callers read their columns with type checks.
#pragma once

#include "services/appwrite/json_object.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace appwrite {

struct Row
{
    QString id; // $id
    QString tableId; // $tableId
    QString databaseId; // $databaseId
    QString createdAt; // $createdAt, ISO 8601 text as sent
    QString updatedAt; // $updatedAt
    QStringList permissions;
    JsonObject data;

    // nullopt unless the value is an object with a non-empty string $id; other system fields may
    // be missing (realtime payloads), a $permissions that is not a string list reads as empty.
    static std::optional<Row> fromJson(const JsonObject &object);
};

struct RowList
{
    qint64 total = 0;
    QList<Row> rows;
};

} // namespace appwrite
