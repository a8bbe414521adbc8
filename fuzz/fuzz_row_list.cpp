// Row list answers of the backend ({"total","rows"}): the client's reader and the repository's
// decoding of each table's rows. A list is read whole or refused with an AppwriteException
// without a code; every element of it is a row with an id; the records decoded from the rows
// keep their value through encoding and decoding.
#include "fuzz_support.h"
#include "services/appwrite/appwrite_exception.h"
#include "services/appwrite/tables_db.h"
#include "services/todo_repository.h"

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

const QString owner = u"user_1"_s;

template<typename Records, typename Decode> void checkRecords(const Records &records, Decode decode)
{
    for (const auto &record : records)
        fuzz::checkPayloadRoundTrip(record.id(), toPayloadText(record), decode);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    appwrite::RowList list;
    try {
        list = appwrite::TablesDB::parseRowList(
            QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const appwrite::AppwriteException &e) {
        fuzz::check(!e.code().has_value(), "an unreadable list is no HTTP failure");
        return 0;
    }
    fuzz::check(!fuzz::nestsTooDeeply(data, size), "text nested too deeply is refused");
    // Read whole: every element of "rows" became a row with an id.
    const Json::ParseResult parsed =
        Json::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    fuzz::check(parsed.ok(), "a list read by the client is JSON");
    fuzz::check(qsizetype(parsed.document["rows"].Size()) == list.rows.size(),
                "every listed element is a row");
    for (const appwrite::Row &row : std::as_const(list.rows)) {
        fuzz::check(!row.id.isEmpty() && row.data.string(u"$id") == row.id, "every listed row has its id");
        fuzz::check(row.permissions.isEmpty() || row.data.stringList(u"$permissions") == row.permissions,
                    "a row's permissions are its $permissions");
    }
    try {
        checkRecords(
            TodoRepository::foldersFromRows(list.rows, owner),
            [](const QString &id, const rapidjson::Value &p) { return TodoFolder::fromPayloadJson(id, p); });
    } catch (const RowPayloadError &) { }
    try {
        checkRecords(
            TodoRepository::listsFromRows(list.rows, owner),
            [](const QString &id, const rapidjson::Value &p) { return TodoList::fromPayloadJson(id, p); });
    } catch (const RowPayloadError &) { }
    try {
        checkRecords(TodoRepository::tasksFromRows(list.rows, owner, fuzz::fixedClock()),
                     [](const QString &id, const rapidjson::Value &p) {
                         return TodoTask::fromPayloadJson(id, p, std::nullopt, fuzz::fixedClock());
                     });
    } catch (const RowPayloadError &) { }
    return 0;
}
