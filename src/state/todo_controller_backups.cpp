// The net beside the sync rules: copies of the workspace taken before a sync step removes many
// records or clears the offline copy, restoring one as this device's own changes, the notice
// after a mass removal by the server, and export and import of the workspace as files.
#include "core/async.h"
#include "data/mock_data.h"
#include "services/icalendar.h"
#include "services/local_cache_store_file.h"
#include "services/todo_repository.h"
#include "state/todo_controller.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// More removed records than this at once is a mass removal worth a copy.
constexpr int kMassRemoval = 20;
// Realtime deletions less than this apart count as one burst.
constexpr qint64 kBurstGapMicros = 2 * DateTime::kMicrosPerSecond;

// Only exactly 1 takes the singular, so 0 gives "0 tasks" and 1 gives "1 task".
QString plural(int n, const QString &one, const QString &many)
{
    return QString::number(n) + u' ' + (n == 1 ? one : many);
}

} // namespace

// The store is the only extra demand compared with _restoreDocument(), which checks the other
// conditions itself. The server removal notice can therefore still be restored without a store.
bool TodoController::canUseBackups() const
{
    return _backupStore && _currentUser && !_isDemoMode && _hasRepository;
}

// An empty text means there is no notice to show. restoreServerRemoval() uses the same test before
// it dereferences the document, so every condition here also guards that restore.
QString TodoController::serverRemovalNoticeText() const
{
    // A copy of an account that is no longer signed in is not offered to the next one.
    if (!_serverRemovalDocument || _serverRemovalCount <= 0 || !_currentUser
        || _serverRemovalDocument->user().id() != _currentUser->id())
        return {};
    return plural(_serverRemovalCount, u"task was"_s, u"tasks were"_s) + u" removed by the server"_s;
}

// Tasks are matched by id alone: one that was edited since the copy still counts as present.
int TodoController::_missingTaskCount(const QStringList &taskIds) const
{
    QSet<QString> here;
    for (const TodoTask &task : _workspace.tasks())
        here.insert(task.id());
    return int(std::count_if(taskIds.cbegin(), taskIds.cend(),
                             [&](const QString &id) { return !here.contains(id); }));
}

// Works from the list that refreshBackups() last loaded and does not touch the store, so a copy
// saved since then appears only after another refresh.
QVariantList TodoController::backupsForView() const
{
    QVariantList out;
    for (const BackupInfo &backup : _backups) {
        out.append(QVariantMap {
            {u"fileName"_s, backup.fileName},
            {u"title"_s, backup.takenAt.toLocalQDateTime().toString(u"ddd d MMM yyyy, HH:mm"_s)},
            {u"detail"_s,
             plural(backup.taskCount, u"task"_s, u"tasks"_s) + u" · "_s
                 + plural(backup.listCount, u"list"_s, u"lists"_s) + u" · "_s
                 + backupReasonText(backup.reason)},
        });
    }
    return out;
}

// Returns -1 for a file name that is not in the loaded list, which is different from 0: a known
// backup whose tasks are all still here.
int TodoController::backupRestoreCount(const QString &fileName) const
{
    for (const BackupInfo &backup : _backups) {
        if (backup.fileName == fileName)
            return _missingTaskCount(backup.taskIds);
    }
    return -1;
}

QString TodoController::backupConfirmText(const QString &fileName) const
{
    const int count = backupRestoreCount(fileName);
    if (count < 0)
        return {};
    // Zero missing tasks is no reason to refuse, because _restoreDocument() adds missing folders
    // and lists independently of the tasks.
    if (count == 0)
        return u"Every task of this backup is already here. Restore its missing lists and folders?"_s;
    return plural(count, u"task comes"_s, u"tasks come"_s)
        + u" back from this backup. They are added as changes on this device and sent to the server with the next sync."_s;
}

QCoro::Task<> TodoController::refreshBackups()
{
    // The local shared pointer keeps the store alive across the await even if the controller is
    // destroyed meanwhile.
    const std::shared_ptr<BackupStore> store = _backupStore;
    if (!store)
        co_return;
    QPointer<TodoController> self(this);
    QList<BackupInfo> all = co_await store->list();
    // The controller may be gone when the listing arrives. No member may be touched before this
    // check.
    if (!self)
        co_return;
    QList<BackupInfo> mine;
    // Another account's copies on this device are not shown, so they cannot end up in this account.
    for (BackupInfo &backup : all) {
        // The user is read after the await, so the filter follows whoever is signed in now, and
        // nobody signed in gives an empty list.
        if (_currentUser && backup.userId == _currentUser->id())
            mine.append(std::move(backup));
    }
    _backups = std::move(mine);
    Q_EMIT backupsChanged();
}

void TodoController::requestRefreshBackups()
{
    velkin::startDetached(refreshBackups());
}

// Must run before the workspace is changed, since the copy is built from its present content. A
// negative removedRecords means that everything is cleared, and then the threshold does not apply.
// Otherwise 20 removed records pass without a copy and 21 cause one.
void TodoController::_backupBeforeRemoval(BackupReason reason, int removedRecords, int removedTasks)
{
    const bool clearsEverything = removedRecords < 0;
    if (clearsEverything) {
        if (_workspace.isBlank())
            return;
    } else if (removedRecords <= kMassRemoval) {
        return;
    }
    // Built synchronously, so the caller may go on with the removal while the file is still being
    // written. There is no copy in demo mode, when signed out or while the session is ending.
    std::optional<CachedWorkspaceState> before = _buildCachedState();
    if (!before)
        return;
    // Only removals that come from the server raise the notice, and only tasks count for it. It is
    // set before the store is looked at, so it works from memory when there is no store.
    if ((reason == BackupReason::load || reason == BackupReason::realtime) && removedTasks > kMassRemoval) {
        _serverRemovalDocument = before;
        _serverRemovalCount = removedTasks;
        ++_serverRemovalNoticeToken;
    }
    const std::shared_ptr<BackupStore> store = _backupStore;
    if (!store)
        return;
    QPointer<TodoController> self(this);
    // The lambda captures nothing and takes everything as parameters: those are moved or copied
    // into the coroutine frame, while captures would die with the temporary lambda at the first
    // suspension.
    velkin::startDetached([](std::shared_ptr<BackupStore> store, CachedWorkspaceState state,
                             BackupReason reason, QPointer<TodoController> self) -> QCoro::Task<> {
        co_await store->save(std::move(state), reason);
        // The list is reloaded only after the save has finished, otherwise the new copy could be
        // missing from it.
        if (self && self->_currentUser)
            co_await self->refreshBackups();
    }(store, std::move(*before), reason, self));
}

void TodoController::_backupBeforeRemoval(BackupReason reason, const WorkspaceSnapshot &snapshot)
{
    // What the merge will drop: local records the backend no longer has and that carry no
    // pending change of this device (queued or in the running flush).
    const auto removed = [this](const auto &local, const auto &remote, const QString &table, auto isPending) {
        QSet<QString> there;
        for (const auto &record : remote)
            there.insert(record.id());
        int count = 0;
        for (const auto &record : local) {
            // Smart lists are left out of the count. The test is made at compile time, so the same
            // lambda also serves tasks and folders, which then need no isSmart().
            if constexpr (std::is_same_v<std::decay_t<decltype(record)>, TodoList>) {
                if (record.isSmart())
                    continue;
            }
            // The last test looks the record up by table and id joined with a colon, as in
            // "tasks:abc" for a task with the id abc.
            if (!there.contains(record.id()) && !isPending(record.id())
                && !_sync->isAheadOfLoad(table + u':' + record.id()))
                ++count;
        }
        return count;
    };
    const int tasks = removed(_workspace.tasks(), snapshot.tasks, u"tasks"_s,
                              [this](const QString &id) { return _sync->queue().isTaskDirty(id); });
    const int lists = removed(_workspace.lists(), snapshot.lists, u"lists"_s,
                              [this](const QString &id) { return _sync->queue().isListDirty(id); });
    const int folders = removed(_workspace.folders(), snapshot.folders, u"folders"_s,
                                [this](const QString &id) { return _sync->queue().isFolderDirty(id); });
    // With 12 tasks and 9 lists to drop, the sum of 21 causes a copy, but the 12 tasks alone are
    // too few for the notice.
    _backupBeforeRemoval(reason, tasks + lists + folders, tasks);
}

// Must be called before the event is applied: it looks for the record in the workspace and may
// copy the workspace with that record still in it. Records that are already absent or have a
// pending change here are not counted.
void TodoController::_noteRealtimeRemoval(const RealtimeRowEvent &event)
{
    if (event.action != RealtimeRowAction::remove)
        return;
    const QString &id = event.rowId;
    bool removesTask = false;
    switch (event.table) {
    case RealtimeTable::folders:
        if (_sync->queue().isFolderDirty(id) || _workspace.folderIndex(id) < 0)
            return;
        break;
    case RealtimeTable::lists: {
        const qsizetype i = _workspace.listIndex(id);
        // The index is tested before it is used, so an unknown list never reaches the element
        // access.
        if (_sync->queue().isListDirty(id) || i < 0 || _workspace.lists()[i].isSmart())
            return;
        break;
    }
    case RealtimeTable::tasks:
        if (_sync->queue().isTaskDirty(id) || _workspace.taskIndex(id) < 0)
            return;
        removesTask = true;
        break;
    case RealtimeTable::userPrefs:
        return;
    }
    const DateTime now = _now();
    // The gap is measured from the previous deletion, not from the start of the burst. Deletions
    // at 0, 1.5 and 3 seconds form one burst, and one at 5.1 seconds opens the next. The workspace
    // is copied once per burst, not for each event.
    if (!_realtimeBurst || _realtimeBurst->lastAt.microsTo(now) > kBurstGapMicros)
        _realtimeBurst = RealtimeRemovalBurst {_buildCachedState(), now};
    RealtimeRemovalBurst &burst = *_realtimeBurst;
    burst.lastAt = now;
    ++burst.records;
    burst.tasks += removesTask ? 1 : 0;
    // Without a copy, as in demo mode, the burst is still counted but can lead neither to a backup
    // nor to a notice.
    if (!burst.before)
        return;
    // The flag limits a burst to one file, started at its 21st record, however many deletions
    // follow.
    if (!burst.backedUp && burst.records > kMassRemoval) {
        burst.backedUp = true;
        // The copy is of the workspace before the burst's first deletion.
        if (const std::shared_ptr<BackupStore> store = _backupStore) {
            QPointer<TodoController> self(this);
            // The state is copied rather than moved, because the notice below may need
            // burst.before at this event or a later one.
            velkin::startDetached([](std::shared_ptr<BackupStore> store, CachedWorkspaceState state,
                                     QPointer<TodoController> self) -> QCoro::Task<> {
                co_await store->save(std::move(state), BackupReason::realtime);
                if (self && self->_currentUser)
                    co_await self->refreshBackups();
            }(store, *burst.before, self));
        }
    }
    if (burst.tasks > kMassRemoval) {
        // The document and the token are set once, at the 21st task, and later deletions only
        // raise the count. A notice dismissed in mid-burst stays away for the rest of it, since
        // the count alone gives no text.
        if (burst.tasks == kMassRemoval + 1) {
            _serverRemovalDocument = burst.before;
            ++_serverRemovalNoticeToken;
        }
        _serverRemovalCount = burst.tasks;
    }
}

// A start copy that is still waiting is handed to the store first, so the older state goes ahead
// of the one given here.
void TodoController::_backupDaily(const CachedWorkspaceState &state)
{
    if (!_backupStore)
        return;
    _takeStartBackup();
    velkin::startDetached(_backupStore->saveDailyIfDue(state));
}

// Keeps its own copy of the loaded state, so edits made during the delay do not get into it. A
// second call before the timer fires replaces the waiting state.
void TodoController::_backupDailyAfterStart(const CachedWorkspaceState &state)
{
    if (!_backupStore)
        return;
    _startBackup = state;
    if (!_startBackupTimer) {
        _startBackupTimer = _timers->createTimer(this);
        connect(_startBackupTimer, &OneShotTimer::timeout, this, &TodoController::_takeStartBackup);
    }
    _startBackupTimer->start(kStartBackupDelay);
}

void TodoController::_takeStartBackup()
{
    _cancelTimer(_startBackupTimer);
    // The exchange empties _startBackup, so the timer and _backupDaily() cannot both save the same
    // state. _backupDailyAfterStart() fills it only when there is a store, which the call below
    // relies on.
    if (std::optional<CachedWorkspaceState> state = std::exchange(_startBackup, std::nullopt);
        state && !_disposed)
        velkin::startDetached(_backupStore->saveDailyIfDue(std::move(*state)));
}

// The waiting start copy is dropped before the files are removed, otherwise the timer could write
// a new file for this user afterwards.
void TodoController::_forgetBackupsOf(const QString &userId)
{
    _cancelTimer(_startBackupTimer);
    _startBackup.reset();
    _backups.clear();
    Q_EMIT backupsChanged();
    _serverRemovalDocument.reset();
    _serverRemovalCount = 0;
    _realtimeBurst.reset();
    if (_backupStore)
        velkin::startDetached(_backupStore->removeAllOf(userId));
}

// Lets go of the copy held in memory only. A file already saved for the same removal stays in the
// list of backups.
void TodoController::dismissServerRemovalNotice()
{
    _serverRemovalDocument.reset();
    _serverRemovalCount = 0;
    notifyListeners();
}

// Adds what is missing and never overwrites: a record whose id is still here keeps its present
// content. Returns the number of tasks added, where 0 is a success that may still have brought
// back folders or lists, and -1 means that nothing was changed.
int TodoController::_restoreDocument(const CachedWorkspaceState &document)
{
    if (!_currentUser || _isDemoMode || !_hasRepository)
        return -1;
    QList<TodoFolder> folders = _workspace.folders();
    QSet<QString> folderIds;
    for (const TodoFolder &folder : folders)
        folderIds.insert(folder.id());
    for (const TodoFolder &folder : document.folders()) {
        if (folderIds.contains(folder.id()))
            continue;
        // Recording the id at once means that a folder occurring twice in the document is added
        // only once. Lists and tasks are handled the same way.
        folderIds.insert(folder.id());
        folders.append(folder);
        _sync->queue().markFolderCreated(folder.id());
    }
    QList<TodoList> lists = _workspace.lists();
    QSet<QString> listIds;
    for (const TodoList &list : lists)
        listIds.insert(list.id());
    for (const TodoList &list : document.customLists()) {
        if (list.isSmart() || listIds.contains(list.id()))
            continue;
        listIds.insert(list.id());
        lists.append(list);
        _sync->queue().markListCreated(list.id());
    }
    QList<TodoTask> tasks = _workspace.tasks();
    QSet<QString> taskIds;
    for (const TodoTask &task : tasks)
        taskIds.insert(task.id());
    QList<TodoTask> restored;
    for (const TodoTask &task : document.tasks()) {
        if (taskIds.contains(task.id()))
            continue;
        taskIds.insert(task.id());
        tasks.append(task);
        restored.append(task);
        // Queued as created, not as changed, because the server may no longer have the record.
        _sync->queue().markTaskCreated(task.id());
    }
    _workspace.setFolders(std::move(folders));
    _workspace.setLists(std::move(lists));
    _workspace.setTasksNewestFirst(std::move(tasks));
    // The reminders are given the workspace, so they follow after the restored tasks have been
    // installed in it.
    for (const TodoTask &task : std::as_const(restored))
        _reminders->syncTask(_workspace, task);
    // Any successful restore ends the notice, including one from a backup file or an import.
    _serverRemovalDocument.reset();
    _serverRemovalCount = 0;
    // Called once at the end, when the workspace and the queue both hold all the restored records.
    _sync->afterQueueMutation();
    return int(restored.size());
}

// The name is taken by value because the coroutine outlives the caller's argument when it is
// started detached.
QCoro::Task<int> TodoController::restoreBackup(QString fileName)
{
    const std::shared_ptr<BackupStore> store = _backupStore;
    if (!store || !canUseBackups())
        co_return -1;
    QPointer<TodoController> self(this);
    // Remembered before the read, so that a change of account during the await is noticed and the
    // document is not merged into another user's workspace.
    const QString userId = _currentUser->id();
    const std::optional<CachedWorkspaceState> document = co_await store->read(fileName);
    if (!self)
        co_return -1;
    int restored = -1;
    if (!document) {
        _backupMessage = u"This backup could not be read."_s;
    } else if (!_currentUser || _currentUser->id() != userId || document->user().id() != userId) {
        _backupMessage = u"This backup belongs to another account."_s;
    } else {
        restored = _restoreDocument(*document);
        _backupMessage = restored < 0 ? u"Sign in to restore a backup."_s
                                      : u"Restored "_s + plural(restored, u"task"_s, u"tasks"_s) + u'.';
    }
    notifyListeners();
    co_return restored;
}

void TodoController::requestRestoreBackup(const QString &fileName)
{
    velkin::startDetached(restoreBackup(fileName));
}

int TodoController::restoreServerRemoval()
{
    if (serverRemovalNoticeText().isEmpty())
        return -1;
    // A copy is needed because _restoreDocument() resets _serverRemovalDocument, and a reference
    // into it would be left dangling.
    const CachedWorkspaceState document = *_serverRemovalDocument;
    const int restored = _restoreDocument(document);
    if (restored >= 0)
        _backupMessage = u"Restored "_s + plural(restored, u"task"_s, u"tasks"_s) + u'.';
    notifyListeners();
    return restored;
}

// --- Export and import --------------------------------------------------------------------------

namespace {

// Larger files are refused rather than read whole into memory.
constexpr qint64 kMaxImportBytes = 64LL * 1024 * 1024;

// Whenever nothing is returned, error has been set. The importers rely on this to stop with a
// message.
std::optional<QByteArray> readImportFile(const QString &path, QString &error)
{
    const QFileInfo info(path);
    // False for a directory as well as for a missing path.
    if (!info.isFile()) {
        error = u"The file %1 does not exist."_s.arg(info.fileName());
        return std::nullopt;
    }
    // The size is checked before the read. A file of exactly 64 MiB is still accepted.
    if (info.size() > kMaxImportBytes) {
        error = u"The file %1 is too large to import."_s.arg(info.fileName());
        return std::nullopt;
    }
    std::optional<QByteArray> content = LocalCacheFile::read(path);
    if (!content)
        error = u"The file %1 could not be read."_s.arg(info.fileName());
    return content;
}

} // namespace

// Unlike _buildCachedState(), this also works in demo mode and signed out, and it leaves out the
// pending queue and the time of the last sync.
CachedWorkspaceState TodoController::_exportDocument() const
{
    CachedWorkspaceState::Fields fields;
    fields.user = _currentUser ? *_currentUser : AppUser(u"demo"_s, kDemoProfileName, QString());
    fields.folders = _workspace.folders();
    for (const TodoList &list : _workspace.lists()) {
        if (!list.isSmart())
            fields.customLists.append(list);
    }
    fields.tasks = _workspace.tasks();
    fields.prefs = _currentPrefsMap();
    return CachedWorkspaceState(std::move(fields));
}

bool TodoController::exportWorkspaceJson(const QString &path)
{
    const CachedWorkspaceState document = _exportDocument();
    // An empty path fails here without a write being tried. Any outcome other than failed counts
    // as success.
    const bool ok = !path.isEmpty()
        && LocalCacheFile::write(path, document.toEncodedJsonPieces())
            != LocalCacheFile::WriteOutcome::failed;
    _backupMessage = ok
        ? u"Exported %1 and %2 to %3."_s.arg(
            plural(int(document.tasks().size()), u"task"_s, u"tasks"_s),
            plural(int(document.customLists().size()), u"list"_s, u"lists"_s), QFileInfo(path).fileName())
        : u"Could not write %1."_s.arg(QFileInfo(path).fileName());
    notifyListeners();
    return ok;
}

// Goes through _restoreDocument(), so importing an export whose tasks are all still here succeeds
// with "Imported 0 tasks." The user stored in the file is not compared with the one signed in.
bool TodoController::importWorkspaceJson(const QString &path)
{
    QString error;
    std::optional<QByteArray> content = readImportFile(path, error);
    std::optional<CachedWorkspaceState> document;
    if (content) {
        // A parse failure arrives as an exception. It is swallowed because the empty document then
        // leads to the error text below.
        try {
            document = CachedWorkspaceState::fromEncodedJson(std::move(*content), *_clock);
        } catch (const std::exception &) { }
        if (!document)
            error = u"%1 is not a Velkin export."_s.arg(QFileInfo(path).fileName());
    }
    int restored = -1;
    if (document) {
        restored = _restoreDocument(*document);
        if (restored < 0)
            error = u"Sign in to import a workspace."_s;
    }
    _backupMessage = restored >= 0 ? u"Imported "_s + plural(restored, u"task"_s, u"tasks"_s) + u'.' : error;
    notifyListeners();
    return restored >= 0;
}

bool TodoController::exportICalendar(const QString &path)
{
    QList<ICalendar::Todo> todos;
    todos.reserve(_workspace.tasks().size());
    for (const TodoTask &task : _workspace.tasks())
        todos.append(ICalendar::todoFromTask(task, listNameForTask(task)));
    const QByteArray text = ICalendar::write(todos, _now());
    const bool ok =
        !path.isEmpty() && LocalCacheFile::write(path, text) != LocalCacheFile::WriteOutcome::failed;
    _backupMessage = ok ? u"Exported %1 to %2."_s.arg(plural(int(todos.size()), u"task"_s, u"tasks"_s),
                                                      QFileInfo(path).fileName())
                        : u"Could not write %1."_s.arg(QFileInfo(path).fileName());
    notifyListeners();
    return ok;
}

// Every import makes a new list and new ids, so importing the same file twice gives two lists,
// unlike the JSON import, which skips known ids.
bool TodoController::importICalendar(const QString &path)
{
    QString error;
    const std::optional<QByteArray> content = readImportFile(path, error);
    std::optional<ICalendar::Calendar> calendar;
    if (content) {
        calendar = ICalendar::read(*content);
        if (!calendar)
            error = u"%1 is not an iCalendar file."_s.arg(QFileInfo(path).fileName());
        else if (calendar->todos.isEmpty())
            error = u"%1 holds no tasks."_s.arg(QFileInfo(path).fileName());
    }
    // Tested after the file itself, so an unreadable or empty file is reported as such even when
    // signed out. All the failures return before anything in the workspace has changed.
    if (calendar && !calendar->todos.isEmpty() && (!_currentUser || _isDemoMode || !_hasRepository))
        error = u"Sign in to import tasks."_s;
    if (!error.isEmpty()) {
        _backupMessage = error;
        notifyListeners();
        return false;
    }
    const DateTime now = _now();
    // The calendar is present from here on, since each way of not having one has set error. A
    // blank name falls back to the file name: "work.tasks.ics" gives "work.tasks", while ".ics"
    // has an empty base name and ends at the fixed title.
    QString title = calendar->name.trimmed();
    if (title.isEmpty())
        title = QFileInfo(path).completeBaseName();
    if (title.trimmed().isEmpty())
        title = u"Imported tasks"_s;
    TodoList::Fields listFields;
    listFields.id = _generateId(u"l"_s);
    listFields.title = title;
    // The list is made before the tasks because each of them is created with its id.
    const TodoList list(std::move(listFields));
    QList<TodoTask> tasks = _workspace.tasks();
    for (const ICalendar::Todo &todo : std::as_const(calendar->todos)) {
        const TodoTask task = ICalendar::taskFromTodo(todo, _generateId(u"t"_s), list.id(), now,
                                                      [this] { return _generateId(u"s"_s); });
        tasks.append(task);
        _sync->queue().markTaskCreated(task.id());
    }
    _workspace.setLists(_workspace.lists() + QList<TodoList> {list});
    _sync->queue().markListCreated(list.id());
    _workspace.setTasksNewestFirst(std::move(tasks));
    for (const TodoTask &task : std::as_const(_workspace.tasks())) {
        // The list id is new, so this picks out the tasks just imported and leaves the reminders
        // of the others alone.
        if (task.listId() == list.id())
            _reminders->syncTask(_workspace, task);
    }
    _sync->afterQueueMutation();
    _backupMessage = u"Imported %1 into the list \"%2\"."_s.arg(
        plural(int(calendar->todos.size()), u"task"_s, u"tasks"_s), title);
    notifyListeners();
    return true;
}
