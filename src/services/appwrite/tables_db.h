// The TablesDB rows calls: list with queries, upsert with data and permissions, delete.
#pragma once

#include "services/appwrite/row.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

namespace appwrite {

class AppwriteClient;

class TablesDB : public QObject
{
    Q_OBJECT
public:
    explicit TablesDB(AppwriteClient &client, QObject *parent = nullptr);

    // The largest answer a listing of rows may need: every row at the biggest size the backend
    // stores (a 65536-byte payload, escaped once more inside the row's JSON) plus its columns.
    static constexpr qint64 answerBytesForRows(int rows) { return 1024 * 1024 + qint64(rows) * 256 * 1024; }

    // GET /tablesdb/<db>/tables/<table>/rows with queries[] (Query texts). An answer beyond
    // maxAnswerBytes fails without a status.
    QCoro::Task<RowList> listRows(QString databaseId, QString tableId, QStringList queries = {},
                                  qint64 maxAnswerBytes = answerBytesForRows(25));
    // PUT /tablesdb/<db>/tables/<table>/rows/<row> {"data","permissions"}; the stored row.
    // Without permissions the backend keeps a row's permissions (or gives a new one its caller's).
    QCoro::Task<Row> upsertRow(QString databaseId, QString tableId, QString rowId, JsonObject data,
                               std::optional<QStringList> permissions = std::nullopt);
    // DELETE /tablesdb/<db>/tables/<table>/rows/<row>.
    QCoro::Task<> deleteRow(QString databaseId, QString tableId, QString rowId);

    // Reads a list answer: {"total":n,"rows":[...]}; throws (no code) when it is not one.
    static RowList parseRowList(const QByteArray &body);

private:
    static QString rowsPath(const QString &databaseId, const QString &tableId);

    AppwriteClient &_client;
};

} // namespace appwrite
