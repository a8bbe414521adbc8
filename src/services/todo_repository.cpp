/*
 * Stores folders, lists, tasks and preferences as backend rows and reads them back. A write turns
 * the model into compact JSON, checks its size and upserts it with permissions for the owner
 * alone. A read lists the rows page by page, drops those that fail _isKeptRow() and decodes the
 * rest; the purge applies the same filter before it deletes. _prefRowIds links a preference key to
 * its row: fetchWorkspace() rebuilds it, setPreference() extends it and purgeAllUserData() empties
 * it. Fetch before setting preferences, because a key without a known row gets a new row id.
 */
#include "services/todo_repository.h"

#include "core/async.h"
#include "core/json_nesting.h"
#include "models/json.h"
#include "models/payload_codec.h"
#include "services/appwrite/account.h"
#include "services/appwrite/appwrite_exception.h"
#include "services/appwrite/permission.h"
#include "services/appwrite/query.h"
#include "services/appwrite/tables_db.h"
#include "services/appwrite_client_service.h"

#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;
using appwrite::AppwriteException;
using appwrite::Row;

namespace {

bool isOwnedBy(const Row &row, const QString &ownerId)
{
    return row.data.string(u"ownerId") == ownerId;
}

// Digits come out lowest first, so each is prepended: 71 gives "z" (71 % 36 = 35), then "1",
// together "1z". The loop tests at its end so that 0 becomes "0" and not an empty text.
QString toBase36(quint64 value)
{
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString text;
    do {
        text.prepend(QLatin1Char(digits[value % 36]));
        value /= 36;
    } while (value != 0);
    return text;
}

// One base-36 digit, uniform: values of the last, incomplete run of 36 are drawn again.
QChar secureBase36Digit()
{
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    constexpr quint64 range = quint64(1) << 32;
    // 2^32 % 36 is 4, so limit is 4294967292 and the four draws from there up are rejected;
    // keeping them would make the digits 0 to 3 slightly likelier.
    constexpr quint32 limit = quint32(range - range % 36);
    quint32 draw;
    do {
        draw = QRandomGenerator::system()->generate();
    } while (draw >= limit);
    return QLatin1Char(digits[draw % 36]);
}

} // namespace

TodoRepository::TodoRepository(appwrite::TablesDB &tablesDB, appwrite::Realtime &realtime,
                               appwrite::Account &account, const Clock &clock)
    : _tablesDB(tablesDB), _realtime(realtime), _account(account), _clock(clock)
{ }

TodoRepository::TodoRepository(AppwriteClientService &service, const Clock &clock)
    : TodoRepository(service.tablesDB(), service.realtime(), service.account(), clock)
{ }

TodoRepository::~TodoRepository()
{
    // Closing stops delivery at once, so no callback reaches this object afterwards.
    velkin::startDetached(unsubscribe());
}

// Uses the role isStrictlyPrivateToUser() looks for, so rows written with these permissions pass
// the filter when they are read back.
QStringList TodoRepository::_ownerPermissions(const QString &ownerId)
{
    using appwrite::Permission;
    using appwrite::Role;
    const QString role = Role::user(ownerId);
    return {Permission::read(role), Permission::update(role), Permission::remove(role)};
}

QByteArray TodoRepository::_encodeCheckedPayload(const rapidjson::Value &payload)
{
    QByteArray text = Json::toCompactText(payload);
    // The limit counts bytes of the UTF-8 text, not characters, and a text of exactly
    // maxValueBytes passes.
    if (text.size() > maxValueBytes)
        throw RepositoryArgumentError(u"Payload exceeds 65536 byte limit."_s);
    return text;
}

// True when the user may read the row and each permission names that user, plain or verified. For
// user u1, read("user:u1") with update("user:u1") passes; adding read("any") fails the second
// test, and update("user:u1") alone fails the first. An empty user id or an empty list is refused,
// since all_of would accept an empty list.
bool TodoRepository::isStrictlyPrivateToUser(const QString &userId, const QStringList &permissions)
{
    using appwrite::Permission;
    using appwrite::Role;
    if (userId.isEmpty() || permissions.isEmpty())
        return false;
    const QString role = Role::user(userId);
    const QString verifiedRole = Role::verifiedUser(userId);
    const QString readPlain = Permission::read(role);
    const QString readVerified = Permission::read(verifiedRole);
    if (!permissions.contains(readPlain) && !permissions.contains(readVerified))
        return false;
    // The quotes make the match exact: without them the role of u1 would also be found inside
    // "user:u12". They also keep the plain role from matching the verified one, which is why both
    // are tested.
    const QString quotedRole = u'"' + role + u'"';
    const QString quotedVerifiedRole = u'"' + verifiedRole + u'"';
    return std::all_of(permissions.cbegin(), permissions.cend(), [&](const QString &permission) {
        return permission.contains(quotedRole) || permission.contains(quotedVerifiedRole);
    });
}

// A missing or malformed $permissions gives an empty list, which isStrictlyPrivateToUser()
// refuses, so such a row is dropped.
QStringList TodoRepository::_permissionTexts(const appwrite::JsonObject &row)
{
    QStringList texts;
    const rapidjson::Value *permissions = row.find(u"$permissions");
    if (!permissions || !permissions->IsArray())
        return texts;
    texts.reserve(qsizetype(permissions->Size()));
    // An element that is not a string is kept as its JSON text instead of being skipped, so the
    // privacy check still sees it: a number 7 becomes "7" and fails.
    for (const auto &element : permissions->GetArray()) {
        texts.append(element.IsString() ? appwrite::JsonObject::toQString(element)
                                        : QString::fromUtf8(appwrite::JsonObject::serialize(element)));
    }
    return texts;
}

bool TodoRepository::_isTrustedRow(const Row &row, const QString &ownerId)
{
    return isStrictlyPrivateToUser(ownerId, _permissionTexts(row.data));
}

// Yields an object in each case that does not throw. A missing, non-string or empty column gives
// an empty object, and so does valid JSON of another kind, such as [1]; text that is nested too
// deeply or does not parse throws RowPayloadError.
rapidjson::Document TodoRepository::_decodePayloadStatic(const rapidjson::Value *value,
                                                         const QString &tableId, const QString &rowId)
{
    rapidjson::Document payload(rapidjson::kObjectType);
    if (!value || !value->IsString() || value->GetStringLength() == 0)
        return payload;
    // Must come before the parse: RapidJSON's default parser recurses once per nesting level, so
    // very deep text could exhaust the stack.
    if (velkin::jsonNestsDeeperThan(value->GetString(), value->GetStringLength()))
        throw RowPayloadError(tableId, rowId, u"nested too deeply"_s);
    rapidjson::Document parsed;
    parsed.Parse<rapidjson::kParseValidateEncodingFlag>(value->GetString(), value->GetStringLength());
    if (parsed.HasParseError())
        throw RowPayloadError(tableId, rowId, u"not valid JSON (at byte %1)"_s.arg(parsed.GetErrorOffset()));
    if (parsed.IsObject())
        payload.Swap(parsed);
    return payload;
}

QString TodoRepository::_generatePrefRowId() const
{
    const qint64 micros = _clock.now().microsSinceEpoch();
    QString id = u"p_"_s + toBase36(quint64(std::max<qint64>(micros, 0))) + u'_';
    for (int i = 0; i < 10; ++i)
        id.append(secureBase36Digit());
    return id;
}

// ---- writes ----

QCoro::Task<> TodoRepository::upsertRecord(QString tableId, QString ownerId, QString rowId,
                                           QByteArray payload, std::optional<QString> listId)
{
    appwrite::JsonObject data;
    // The listings filter on this column and _isKeptRow() compares it again, so a row stored
    // without it would not be found.
    data.insert(u"ownerId", ownerId);
    if (listId)
        data.insert(u"listId", *listId);
    data.insert(u"payload", QString::fromUtf8(payload));
    co_await _tablesDB.upsertRow(databaseId, tableId, rowId, data, _ownerPermissions(ownerId));
}

QCoro::Task<> TodoRepository::upsertFolder(QString ownerId, TodoFolder folder)
{
    // The JSON value is built with this document's allocator, so the document has to live until
    // the payload is encoded.
    rapidjson::Document document;
    const QByteArray payload = _encodeCheckedPayload(folder.toPayloadJson(document.GetAllocator()));
    co_await upsertRecord(foldersTable, ownerId, folder.id(), payload, std::nullopt);
}

QCoro::Task<> TodoRepository::upsertList(QString ownerId, TodoList list)
{
    rapidjson::Document document;
    const QByteArray payload = _encodeCheckedPayload(list.toPayloadJson(document.GetAllocator()));
    co_await upsertRecord(listsTable, ownerId, list.id(), payload, std::nullopt);
}

QCoro::Task<> TodoRepository::upsertTask(QString ownerId, TodoTask task)
{
    rapidjson::Document document;
    const QByteArray payload = _encodeCheckedPayload(task.toPayloadJson(document.GetAllocator()));
    // Only tasks carry a list id; tasksFromRows() takes it from this column, not from the payload.
    co_await upsertRecord(tasksTable, ownerId, task.id(), payload, task.listId());
}

QCoro::Task<> TodoRepository::deleteRecord(QString tableId, QString rowId)
{
    try {
        co_await _tablesDB.deleteRow(databaseId, tableId, rowId);
    } catch (const AppwriteException &e) {
        // A row that is already gone counts as deleted, so repeating a delete or a purge succeeds.
        // Other errors go on to the caller.
        if (e.code() != 404)
            throw;
    }
}

QCoro::Task<> TodoRepository::deleteFolder(QString id)
{
    co_await deleteRecord(foldersTable, id);
}

QCoro::Task<> TodoRepository::deleteList(QString id)
{
    co_await deleteRecord(listsTable, id);
}

QCoro::Task<> TodoRepository::deleteTask(QString id)
{
    co_await deleteRecord(tasksTable, id);
}

QCoro::Task<> TodoRepository::setPreference(QString ownerId, QString key, QString value)
{
    if (value.toUtf8().size() > maxValueBytes)
        throw RepositoryArgumentError(u"Preference value exceeds 65536 byte limit."_s);
    QString rowId = _prefRowIds.value(key);
    // The new id is remembered before the request is sent, so a retry after a failure, or a second
    // write of the key while the first is under way, names the same row instead of creating
    // another.
    if (rowId.isEmpty()) {
        rowId = _generatePrefRowId();
        _prefRowIds.insert(key, rowId);
    }
    appwrite::JsonObject data;
    data.insert(u"ownerId", ownerId).insert(u"key", key).insert(u"value", value);
    const Row stored =
        co_await _tablesDB.upsertRow(databaseId, prefsTable, rowId, data, _ownerPermissions(ownerId));
    // From here on the id in the backend's answer decides which row later writes of this key go
    // to.
    _prefRowIds.insert(key, stored.id);
}

// ---- reads ----

namespace {

// A listing the client stops following; it fails like a lost answer (no status).
appwrite::AppwriteException pagingError(const QString &tableId, const QString &what)
{
    return appwrite::AppwriteException(
        u"The backend sent %1 for the table \"%2\"; the listing was stopped."_s.arg(what, tableId));
}

} // namespace

QCoro::Task<QList<Row>> TodoRepository::listAllRows(QString tableId, QString ownerId)
{
    // Every page, in the backend's order; the cursor is the last row the backend returned. A
    // backend that ignores the cursor would hand out the same page for ever: a page that brings
    // no row not seen before, or a cursor used twice, ends the listing, as does the page bound.
    QList<Row> rows;
    QSet<QString> seen;
    QSet<QString> cursorsUsed;
    std::optional<QString> cursor;
    for (int pageNumber = 1;; ++pageNumber) {
        // Thrown only when the last permitted page was still full; a listing that ends on that
        // page succeeds.
        if (pageNumber > maxFetchPages)
            throw pagingError(tableId, u"more than %1 pages of rows"_s.arg(maxFetchPages));
        QStringList queries {appwrite::Query::equal(u"ownerId"_s, ownerId),
                             appwrite::Query::limit(fetchPageSize)};
        if (cursor)
            queries.append(appwrite::Query::cursorAfter(*cursor));
        const appwrite::RowList page = co_await _tablesDB.listRows(
            databaseId, tableId, queries, appwrite::TablesDB::answerBytesForRows(fetchPageSize));
        bool addsRows = false;
        for (const Row &row : page.rows) {
            // Pages may overlap, for example when rows are added or removed between two requests;
            // a repeated row is taken once, at its first place.
            if (seen.contains(row.id))
                continue;
            seen.insert(row.id);
            rows.append(row);
            addsRows = true;
        }
        // A short page is the last one. When the row count is an exact multiple of the page size,
        // one more request brings an empty page and ends the loop here.
        if (page.rows.size() < fetchPageSize)
            break;
        if (!addsRows)
            throw pagingError(tableId, u"a page of rows already read"_s);
        cursor = page.rows.constLast().id;
        // Catches pages that bring some new rows yet end on the same row as before, which the
        // addsRows test lets through.
        if (cursorsUsed.contains(*cursor))
            throw pagingError(tableId, u"the same page position twice"_s);
        cursorsUsed.insert(*cursor);
    }
    co_return rows;
}

// The queries already ask for the owner's rows; this checks the answer again and adds the
// permission test. Reads skip a row that fails, and the purge leaves it in place.
bool TodoRepository::_isKeptRow(const Row &row, const QString &ownerId)
{
    return isOwnedBy(row, ownerId) && _isTrustedRow(row, ownerId);
}

QList<TodoFolder> TodoRepository::foldersFromRows(const QList<Row> &rows, const QString &ownerId)
{
    QList<TodoFolder> folders;
    for (const Row &row : rows) {
        // Filtered before decoding, so an unreadable payload in a row that is dropped anyway
        // cannot fail the conversion.
        if (!_isKeptRow(row, ownerId))
            continue;
        const rapidjson::Document payload =
            _decodePayloadStatic(row.data.find(u"payload"), foldersTable, row.id);
        try {
            folders.append(TodoFolder::fromPayloadJson(row.id, payload));
        } catch (const PayloadTypeError &e) {
            // One kept row with a value of the wrong type fails the whole conversion, and with it
            // fetchWorkspace(); the rethrow adds the table and row id that PayloadTypeError is not
            // given here.
            throw RowPayloadError(foldersTable, row.id, QString::fromUtf8(e.what()));
        }
    }
    return folders;
}

QList<TodoList> TodoRepository::listsFromRows(const QList<Row> &rows, const QString &ownerId)
{
    QList<TodoList> lists;
    for (const Row &row : rows) {
        if (!_isKeptRow(row, ownerId))
            continue;
        const rapidjson::Document payload =
            _decodePayloadStatic(row.data.find(u"payload"), listsTable, row.id);
        try {
            lists.append(TodoList::fromPayloadJson(row.id, payload));
        } catch (const PayloadTypeError &e) {
            throw RowPayloadError(listsTable, row.id, QString::fromUtf8(e.what()));
        }
    }
    return lists;
}

QList<TodoTask> TodoRepository::tasksFromRows(const QList<Row> &rows, const QString &ownerId,
                                              const Clock &clock)
{
    QList<TodoTask> tasks;
    tasks.reserve(rows.size());
    for (const Row &row : rows) {
        if (!_isKeptRow(row, ownerId))
            continue;
        const rapidjson::Document payload =
            _decodePayloadStatic(row.data.find(u"payload"), tasksTable, row.id);
        try {
            tasks.append(TodoTask::fromPayloadJson(row.id, payload, row.data.string(u"listId"), clock));
        } catch (const PayloadTypeError &e) {
            throw RowPayloadError(tasksTable, row.id, QString::fromUtf8(e.what()));
        }
    }
    // Newest first; the stable sort leaves tasks created at the same instant in the backend's
    // order. Folders and lists keep that order throughout.
    std::stable_sort(tasks.begin(), tasks.end(),
                     [](const TodoTask &a, const TodoTask &b) { return a.createdAt() > b.createdAt(); });
    return tasks;
}

QCoro::Task<WorkspaceSnapshot> TodoRepository::fetchWorkspace(QString ownerId)
{
    // All five requests run at once (tasks start eagerly). The account call confirms the session:
    // with an expired one the listings succeed as a guest and return nothing.
    QCoro::Task<appwrite::AccountInfo> session = _account.get();
    QCoro::Task<QList<Row>> folderListing = listAllRows(foldersTable, ownerId);
    QCoro::Task<QList<Row>> listListing = listAllRows(listsTable, ownerId);
    QCoro::Task<QList<Row>> taskListing = listAllRows(tasksTable, ownerId);
    QCoro::Task<QList<Row>> prefListing = listAllRows(prefsTable, ownerId);

    // Wait for every one before failing, so none is left running against this object.
    std::exception_ptr sessionFailure;
    std::exception_ptr listingFailure;
    try {
        co_await std::move(session);
    } catch (...) {
        sessionFailure = std::current_exception();
    }
    QList<Row> folderRows, listRows, taskRows, prefRows;
    // Keeps the first failure in the order of the awaits below, which need not be the first in
    // time; later ones are dropped.
    const auto settle = [&listingFailure](std::exception_ptr failure) {
        if (!listingFailure)
            listingFailure = failure;
    };
    try {
        folderRows = co_await std::move(folderListing);
    } catch (...) {
        settle(std::current_exception());
    }
    try {
        listRows = co_await std::move(listListing);
    } catch (...) {
        settle(std::current_exception());
    }
    try {
        taskRows = co_await std::move(taskListing);
    } catch (...) {
        settle(std::current_exception());
    }
    try {
        prefRows = co_await std::move(prefListing);
    } catch (...) {
        settle(std::current_exception());
    }
    // The session's failure goes first, because it can be the cause of the listing failures and
    // tells the caller more.
    if (sessionFailure)
        std::rethrow_exception(sessionFailure);
    if (listingFailure)
        std::rethrow_exception(listingFailure);

    // These conversions may throw RowPayloadError, so they run before _prefRowIds is cleared; a
    // failed fetch leaves the known row ids as they were.
    WorkspaceSnapshot snapshot;
    snapshot.folders = foldersFromRows(folderRows, ownerId);
    snapshot.lists = listsFromRows(listRows, ownerId);
    snapshot.tasks = tasksFromRows(taskRows, ownerId, _clock);

    _prefRowIds.clear();
    for (const Row &row : std::as_const(prefRows)) {
        if (!_isKeptRow(row, ownerId))
            continue;
        const std::optional<QString> key = row.data.string(u"key");
        const std::optional<QString> value = row.data.string(u"value");
        if (!key || !value)
            continue;
        // Both maps are filled from the same row, so if a key occurs in two rows the later one
        // supplies the value and also the id that setPreference() will write to.
        snapshot.prefs.insert(*key, *value);
        _prefRowIds.insert(*key, row.id);
    }
    co_return snapshot;
}

// ---- purge ----

QCoro::Task<> TodoRepository::purgeTable(QString tableId, QString ownerId)
{
    // The cursor only ever names a row that was left in place: after a delete the backend no
    // longer knows the row (a cursor naming it is refused), and deleted rows drop out of the
    // following pages anyway. A page made only of rows handled before means the backend keeps
    // answering the same rows; the purge stops there rather than loop.
    std::optional<QString> cursor;
    QSet<QString> handled;
    for (int pageNumber = 1;; ++pageNumber) {
        if (pageNumber > maxPurgePages)
            throw pagingError(tableId, u"more than %1 pages of rows"_s.arg(maxPurgePages));
        QStringList queries {appwrite::Query::equal(u"ownerId"_s, ownerId),
                             appwrite::Query::limit(purgePageSize)};
        if (cursor)
            queries.append(appwrite::Query::cursorAfter(*cursor));
        const appwrite::RowList page = co_await _tablesDB.listRows(
            databaseId, tableId, queries, appwrite::TablesDB::answerBytesForRows(purgePageSize));
        if (page.rows.isEmpty())
            break;
        bool addsRows = false;
        for (const Row &row : page.rows) {
            if (handled.contains(row.id))
                continue;
            handled.insert(row.id);
            addsRows = true;
            // If a page holds A, B and C and only B fails the filter, A and C are deleted and the
            // next page starts after B. If all three are deleted the cursor stays where it was,
            // and the same query brings the rows that moved up.
            if (_isKeptRow(row, ownerId))
                co_await deleteRecord(tableId, row.id);
            else
                cursor = row.id;
        }
        if (page.rows.size() < purgePageSize)
            break;
        // Tested after the short-page exit, so a last page of repeats ends the purge normally;
        // only a full page of them is an error.
        if (!addsRows)
            throw pagingError(tableId, u"a page of rows already handled"_s);
    }
}

QCoro::Task<> TodoRepository::purgeAllUserData(QString ownerId)
{
    // A dead session would list no rows and the purge would "succeed" having deleted nothing.
    co_await _account.get();
    // One table after another, tasks before the lists and folders that hold them. A failure stops
    // the remaining tables, and what was deleted stays deleted; a new call goes on with the rows
    // still there.
    for (const QString &table : {tasksTable, listsTable, foldersTable, prefsTable})
        co_await purgeTable(table, ownerId);
    // Reached only when all four tables went through; after a failure the known ids stay.
    _prefRowIds.clear();
}
