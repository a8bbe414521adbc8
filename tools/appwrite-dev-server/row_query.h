// The list-rows query language: parses the queries[] JSON texts against a table's columns and
// selects, orders and pages the rows the caller may read.
#pragma once

#include "backend_store.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <variant>

namespace velkin::devserver {

struct QueryError
{
    int status = 400;
    QString type;
    QString message;
};

struct ListPlan
{
    QList<QJsonObject> filters;
    QList<std::pair<QString, bool>> orders; // attribute, ascending
    int limit = 25;
    int offset = 0;
    QString cursorId;
    bool cursorAfter = true;
};

std::variant<ListPlan, QueryError> parseRowQueries(const QStringList &texts, const Table &table);

struct ListResult
{
    int total = 0;
    QList<const Row *> rows;
};

// Applies the plan to the rows the caller may read; fails when the cursor row does not exist.
std::variant<ListResult, QueryError> runRowQuery(const ListPlan &plan, const Table &table,
                                                 const QStringList &roles);

} // namespace velkin::devserver
