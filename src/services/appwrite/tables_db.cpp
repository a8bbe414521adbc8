/*
 * Performs the row calls by building a path and a JSON body, passing them to the client and
 * turning the answer into Row values. A failure of the client's call passes through to the
 * awaiting caller, and an answer that cannot be read as rows is thrown as an AppwriteException
 * with the body attached.
 */
#include "services/appwrite/tables_db.h"

#include "core/json_nesting.h"
#include "services/appwrite/appwrite_client.h"
#include "services/appwrite/appwrite_exception.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace appwrite {

TablesDB::TablesDB(AppwriteClient &client, QObject *parent) : QObject(parent), _client(client)
{ }

// Each id is encoded as a path segment of its own, so the slashes between the parts are the only
// ones added here.
QString TablesDB::rowsPath(const QString &databaseId, const QString &tableId)
{
    return u"/tablesdb/"_s + AppwriteClient::pathSegment(databaseId) + u"/tables/"_s
        + AppwriteClient::pathSegment(tableId) + u"/rows"_s;
}

RowList TablesDB::parseRowList(const QByteArray &body)
{
    auto unreadable = [&body](const QString &why) {
        return AppwriteException(u"Unreadable row list from the backend: %1."_s.arg(why), {}, std::nullopt,
                                 body);
    };
    // This has to come before Parse: RapidJSON's default parser recurses for each level of
    // nesting, so a deeply nested body could exhaust the stack.
    if (velkin::jsonNestsDeeperThan(body.constData(), size_t(body.size())))
        throw unreadable(u"nested too deeply"_s);
    // The document is held by a shared_ptr because it is handed on with each row below, which lets
    // the rows use the one parsed tree after this function returns.
    auto document = std::make_shared<rapidjson::Document>();
    document->Parse<rapidjson::kParseValidateEncodingFlag>(body.constData(), size_t(body.size()));
    if (document->HasParseError() || !document->IsObject())
        throw unreadable(u"not a JSON object"_s);
    const auto rows = document->FindMember("rows");
    if (rows == document->MemberEnd() || !rows->value.IsArray())
        throw unreadable(u"no rows array"_s);

    RowList list;
    // A total that is missing or not an integer leaves 0 and does not reject the list, so it can
    // differ from the number of rows.
    const auto total = document->FindMember("total");
    if (total != document->MemberEnd() && total->value.IsInt64())
        list.total = total->value.GetInt64();
    list.rows.reserve(qsizetype(rows->value.Size()));
    for (const auto &value : rows->value.GetArray()) {
        auto row = Row::fromJson(JsonObject::share(document, value));
        // One bad row fails the whole list, so a caller never takes a partial answer for a
        // complete one.
        if (!row)
            throw unreadable(u"a row without $id"_s);
        list.rows.append(*std::move(row));
    }
    return list;
}

// The parameters are taken by value because the coroutine frame then owns them; references could
// dangle once the call is suspended.
QCoro::Task<RowList> TablesDB::listRows(QString databaseId, QString tableId, QStringList queries,
                                        qint64 maxAnswerBytes)
{
    QList<QueryParameter> query;
    // The key repeats for each query, so two texts give two queries[] parameters in the order
    // given.
    for (const QString &text : std::as_const(queries))
        query.append({u"queries[]"_s, text});
    const HttpResponse response = co_await _client.call("GET", rowsPath(databaseId, tableId), query,
                                                        std::nullopt, SessionUse::Send, maxAnswerBytes);
    co_return parseRowList(response.body);
}

QCoro::Task<Row> TablesDB::upsertRow(QString databaseId, QString tableId, QString rowId, JsonObject data,
                                     std::optional<QStringList> permissions)
{
    rapidjson::Document body(rapidjson::kObjectType);
    auto &allocator = body.GetAllocator();
    rapidjson::Value dataValue;
    // A RapidJSON value belongs to the allocator it was made with, so the data is deep-copied into
    // this body's own allocator.
    dataValue.CopyFrom(data.value(), allocator);
    body.AddMember("data", dataValue, allocator);
    // No permissions sends null, while an empty list sends [], which keeps the two cases apart in
    // the request.
    rapidjson::Value permissionsValue(rapidjson::kNullType);
    if (permissions) {
        permissionsValue.SetArray();
        for (const QString &permission : std::as_const(*permissions)) {
            const QByteArray utf8 = permission.toUtf8();
            // Passing the allocator makes the value copy the bytes; without it the value would
            // point into utf8, which dies at the end of this round.
            permissionsValue.PushBack(
                rapidjson::Value(utf8.constData(), rapidjson::SizeType(utf8.size()), allocator), allocator);
        }
    }
    body.AddMember("permissions", permissionsValue, allocator);
    const QByteArray json = JsonObject::serialize(body);

    const HttpResponse response = co_await _client.call(
        "PUT", rowsPath(databaseId, tableId) + u'/' + AppwriteClient::pathSegment(rowId), {}, json);
    auto row = Row::fromJson(response.json());
    if (!row)
        throw AppwriteException(u"Unreadable row from the backend."_s, {}, std::nullopt, response.body);
    co_return *std::move(row);
}

QCoro::Task<> TablesDB::deleteRow(QString databaseId, QString tableId, QString rowId)
{
    co_await _client.call("DELETE", rowsPath(databaseId, tableId) + u'/' + AppwriteClient::pathSegment(rowId),
                          {}, QByteArray("{}"));
}

} // namespace appwrite
