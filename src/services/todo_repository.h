// The only code that reads and writes the workspace's backend rows: one TablesDB database with
// the tables groups (folders), lists, tasks and user_prefs, every row owned by and private to one
// user. Fetches a whole workspace, writes and deletes single records and preferences, purges a
// user's rows and turns realtime messages into checked row events. Apart from the preference
// row ids it keeps no workspace data.
#pragma once

#include "core/clock.h"
#include "models/todo_folder.h"
#include "models/todo_list.h"
#include "models/todo_task.h"
#include "services/appwrite/realtime.h"
#include "services/appwrite/realtime_event.h"
#include "services/appwrite/row.h"
#include "services/realtime_row_event.h"
#include "services/repository_errors.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <rapidjson/document.h>

namespace appwrite {
class Account;
class TablesDB;
} // namespace appwrite

class AppwriteClientService;

struct WorkspaceSnapshot
{
    QList<TodoFolder> folders;
    QList<TodoList> lists; // custom lists only
    QList<TodoTask> tasks; // newest createdAt first
    QMap<QString, QString> prefs; // preference key to value text
};

class TodoRepository
{
public:
    static inline const QString databaseId = QStringLiteral("todo_db");
    static inline const QString foldersTable = QStringLiteral("groups");
    static inline const QString listsTable = QStringLiteral("lists");
    static inline const QString tasksTable = QStringLiteral("tasks");
    static inline const QString prefsTable = QStringLiteral("user_prefs");
    static constexpr qsizetype maxValueBytes = 65536;
    static constexpr int fetchPageSize = 500;
    static constexpr int purgePageSize = 100;
    // The most pages one table's listing reads: 500,000 rows per table at 500 a page, five times
    // the largest workspace the app is made to carry (100,000 tasks). A backend that would need
    // more is not followed.
    static constexpr int maxFetchPages = 1000;
    static constexpr int maxPurgePages = maxFetchPages * fetchPageSize / purgePageSize;

    using EventHandler = std::function<void(const RealtimeRowEvent &)>;

    // account confirms the session of a fetch or purge (an expired session lists no rows instead
    // of failing); clock gives the time of preference row ids and of tasks without createdAt.
    TodoRepository(appwrite::TablesDB &tablesDB, appwrite::Realtime &realtime, appwrite::Account &account,
                   const Clock &clock = systemClock());
    // The handles of the process-wide client.
    explicit TodoRepository(AppwriteClientService &service, const Clock &clock = systemClock());
    ~TodoRepository();
    TodoRepository(const TodoRepository &) = delete;
    TodoRepository &operator=(const TodoRepository &) = delete;

    // Every row of the owner in the four tables (all pages), checked and decoded. Fails with the
    // backend's error, with the account's 401 when the session is gone, or with RowPayloadError.
    // A backend that repeats rows (a cursor it does not follow) or would need more than
    // maxFetchPages pages fails the fetch with an AppwriteException without a status.
    QCoro::Task<WorkspaceSnapshot> fetchWorkspace(QString ownerId);

    // Size errors (RepositoryArgumentError) are raised before any request.
    QCoro::Task<> upsertFolder(QString ownerId, TodoFolder folder);
    QCoro::Task<> upsertList(QString ownerId, TodoList list);
    QCoro::Task<> upsertTask(QString ownerId, TodoTask task);

    // A row that is already gone (404) counts as deleted.
    QCoro::Task<> deleteFolder(QString id);
    QCoro::Task<> deleteList(QString id);
    QCoro::Task<> deleteTask(QString id);

    QCoro::Task<> setPreference(QString ownerId, QString key, QString value);

    // Deletes every row of the owner that is private to them, table by table; others stay.
    QCoro::Task<> purgeAllUserData(QString ownerId);

    void resetPreferenceRowIds() { _prefRowIds.clear(); }
    const QHash<QString, QString> &preferenceRowIds() const { return _prefRowIds; }

    // The trust rule: the row is readable by the user (plain or verified role) and names no other role.
    static bool isStrictlyPrivateToUser(const QString &userId, const QStringList &permissions);

    // Realtime: replaces any current subscription with one on the four row channels; onEvent gets
    // each accepted event. onResumed runs each time the stream is back after it was cut (events
    // sent meanwhile are lost). Failures are swallowed.
    void subscribeToWorkspace(QString userId, EventHandler onEvent, std::function<void()> onResumed = {});
    QCoro::Task<> unsubscribe();
    // unsubscribe(), then closes the client's realtime connection.
    QCoro::Task<> disconnectRealtime();
    bool isSubscribed() const { return _subscription.has_value(); }

    // The checked event of one message, or none when it fails a check. Throws RowPayloadError for
    // a payload that is not valid JSON or has a wrongly typed value.
    static std::optional<RealtimeRowEvent> parseRealtimeMessage(const QString &userId,
                                                                const appwrite::RealtimeEvent &message,
                                                                const Clock &clock = systemClock());
    // By the payload's "$tableId", else by the first event or channel name naming a table.
    static std::optional<RealtimeTable> _resolveTable(const std::optional<QString> &tableId,
                                                      const QStringList &events, const QStringList &channels);

    static const QStringList &workspaceChannels();

    // Records of fetched rows: only rows owned by and private to ownerId, in the order given
    // (tasks then newest createdAt first). Throw RowPayloadError for an unreadable payload.
    static QList<TodoFolder> foldersFromRows(const QList<appwrite::Row> &rows, const QString &ownerId);
    static QList<TodoList> listsFromRows(const QList<appwrite::Row> &rows, const QString &ownerId);
    static QList<TodoTask> tasksFromRows(const QList<appwrite::Row> &rows, const QString &ownerId,
                                         const Clock &clock = systemClock());

    // "p_", the time in microseconds in base 36, "_", ten random base-36 characters.
    QString _generatePrefRowId() const;

private:
    QCoro::Task<> upsertRecord(QString tableId, QString ownerId, QString rowId, QByteArray payload,
                               std::optional<QString> listId);
    QCoro::Task<> deleteRecord(QString tableId, QString rowId);
    QCoro::Task<QList<appwrite::Row>> listAllRows(QString tableId, QString ownerId);
    QCoro::Task<> purgeTable(QString tableId, QString ownerId);
    void handleRealtimeMessage(const QString &userId, const EventHandler &onEvent,
                               const appwrite::RealtimeEvent &message);

    static QByteArray _encodeCheckedPayload(const rapidjson::Value &payload);
    static QStringList _ownerPermissions(const QString &ownerId);
    static bool _isTrustedRow(const appwrite::Row &row, const QString &ownerId);
    static bool _isKeptRow(const appwrite::Row &row, const QString &ownerId);
    // "$permissions" as texts (non-text elements as their JSON); empty when it is no list.
    static QStringList _permissionTexts(const appwrite::JsonObject &row);
    // The "payload" column as an object: empty for a missing, non-text or empty value, or for JSON
    // that is no object. Invalid JSON raises RowPayloadError naming the row.
    static rapidjson::Document _decodePayloadStatic(const rapidjson::Value *value, const QString &tableId,
                                                    const QString &rowId);

    appwrite::TablesDB &_tablesDB;
    appwrite::Realtime &_realtime;
    appwrite::Account &_account;
    const Clock &_clock;
    std::optional<appwrite::RealtimeSubscription> _subscription;
    // The stream of the subscription, and whether it was lost since it was last up.
    QMetaObject::Connection _streamUpHook;
    QMetaObject::Connection _streamDownHook;
    bool _streamCut = false;
    QHash<QString, QString> _prefRowIds;
};
