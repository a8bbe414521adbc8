// The offline cache document: the signed-in user's whole workspace, the two preferences, the
// pending sync queue and the time of the last sync, as kept in one JSON file between runs.
//
// Taking a document is cheap: the records are immutable and the lists implicitly shared, so a
// copy is a few reference counts. The JSON text is built later, on the cache writer's thread.
#pragma once

#include "core/clock.h"
#include "core/date_time.h"
#include "models/app_user.h"
#include "models/json.h"
#include "models/todo_folder.h"
#include "models/todo_list.h"
#include "models/todo_task.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class CachedWorkspaceState
{
public:
    static constexpr qint64 kSchemaVersion = 1;

    // Preference values by key, in the order they are written ("dark_mode", "smart_themes").
    using Prefs = QList<std::pair<QString, QString>>;
    // A JSON value that is never changed after it was built, shared by every copy of a document
    // (and readable from the writer thread while the GUI thread goes on).
    using SharedJson = std::shared_ptr<const rapidjson::Document>;

    struct Fields
    {
        qint64 schemaVersion = kSchemaVersion;
        AppUser user;
        QList<TodoFolder> folders;
        QList<TodoList> customLists; // lists without smartType only
        QList<TodoTask> tasks;
        Prefs prefs;
        SharedJson pendingQueue; // a JSON object; none counts as {}
        std::optional<DateTime> lastSyncedAt;
    };

    explicit CachedWorkspaceState(Fields fields);

    qint64 schemaVersion() const { return _f.schemaVersion; }
    const AppUser &user() const { return _f.user; }
    const QList<TodoFolder> &folders() const { return _f.folders; }
    const QList<TodoList> &customLists() const { return _f.customLists; }
    const QList<TodoTask> &tasks() const { return _f.tasks; }
    const Prefs &prefs() const { return _f.prefs; }
    // Always a JSON object (the empty one when none was given).
    const rapidjson::Value &pendingQueue() const;
    const std::optional<DateTime> &lastSyncedAt() const { return _f.lastSyncedAt; }
    const Fields &fields() const { return _f; }

    // The value stored under key, none when absent.
    std::optional<QString> pref(QStringView key) const;

    // A SharedJson holding what build writes into the new document's allocator, for example
    // shareJson([&](Json::Allocator &a) { return syncQueue.toJson(a); }).
    static SharedJson shareJson(const std::function<rapidjson::Value(Json::Allocator &)> &build);

    // {"schemaVersion", "user", "folders", "customLists", "tasks", "prefs", "pendingQueue",
    // "lastSyncedAt"} in this order; folders, lists and tasks as [{"id", "payload"}] entries.
    rapidjson::Document toJson() const;
    // The compact UTF-8 text of toJson(): the file's content. Built without a document of the whole
    // workspace; many tasks are encoded in a few parts on helper threads.
    QByteArray toEncodedJson() const;
    // The same text in consecutive pieces, as the parts were written; spares joining them.
    QByteArrayList toEncodedJsonPieces() const;

    // None for blank text, text that is not one JSON object, or a document fromJson refuses.
    // Large documents are decoded in a few parts on helper threads.
    static std::optional<CachedWorkspaceState> fromEncodedJson(QByteArray utf8,
                                                               const Clock &clock = systemClock());
    // The same from a text that is only read (a file mapped into memory): only what lies outside
    // the task array is copied.
    static std::optional<CachedWorkspaceState> fromEncodedText(QByteArrayView utf8,
                                                               const Clock &clock = systemClock());
    // None when the user is unusable, when an entry's "id" is not text, when "schemaVersion" is
    // neither an integer nor missing/null, when a record payload has a value of a wrong type, or
    // when the pending queue holds a value that cannot be written back (an infinite number).
    // Entries with a blank id or without an object payload are skipped; prefs entries whose value
    // is not text are dropped. clock gives the creation time of tasks stored without one.
    static std::optional<CachedWorkspaceState> fromJson(const rapidjson::Value &map,
                                                        const Clock &clock = systemClock());

private:
    // Both of the above; writable, when given, holds utf8's text and may be parsed in place.
    static std::optional<CachedWorkspaceState> decodeText(QByteArrayView utf8, QByteArray *writable,
                                                          const Clock &clock);
    // fromJson; tasks, when given, are the document's tasks already built from its text (the
    // "tasks" member of map is then not read).
    static std::optional<CachedWorkspaceState> readDocument(const rapidjson::Value &map, const Clock &clock,
                                                            QList<TodoTask> *tasks);

    Fields _f;
};
