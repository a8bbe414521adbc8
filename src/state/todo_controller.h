// The one observable state holder of the app: the workspace collections, the view state, the views
// derived from them and the commands that change them. The app entry creates one instance and hands
// it to every screen; screens read through it and change anything only through its commands. Records
// are immutable and collections are replaced whole, so a view holding an earlier list keeps a
// consistent snapshot. Every accepted change ends with one notification: changed(), preceded by
// the finer signals of what it touched (the workspace, the selection, the session, the sync
// status), so a view follows only what it shows.
#pragma once

#include "core/clock.h"
#include "core/date_time.h"
#include "models/todo_models.h"
#include "services/backup_store.h"
#include "services/cached_workspace_state.h"
#include "services/realtime_row_event.h"
#include "services/reminder_notification_backend.h"
#include "state/cache_writer.h"
#include "state/controller_services.h"
#include "state/reminder_scheduler.h"
#include "state/sync_engine.h"
#include "state/sync_queue.h"
#include "state/workspace.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

class QRandomGenerator;
struct TodoControllerTestAccess;
struct WorkspaceSnapshot;

class TodoController : public QObject
{
    Q_OBJECT

    // View state
    Q_PROPERTY(QString selectedListId READ selectedListId NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedTaskId READ selectedTaskIdText NOTIFY selectionChanged)
    Q_PROPERTY(bool hasSelectedTask READ hasSelectedTask NOTIFY selectionChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY selectionChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY selectionChanged)
    Q_PROPERTY(bool showCompleted READ showCompleted NOTIFY selectionChanged)
    Q_PROPERTY(bool isDarkMode READ isDarkMode NOTIFY workspaceChanged)
    Q_PROPERTY(QString sortOption READ sortOptionName NOTIFY selectionChanged)
    Q_PROPERTY(QString activeListId READ activeListId NOTIFY selectionChanged)
    Q_PROPERTY(QString previewDeviceMode READ previewDeviceModeText CONSTANT)

    // Requests to the home shell
    Q_PROPERTY(int reminderAlertToken READ reminderAlertToken NOTIFY selectionChanged)
    // The task of the in-app reminder banner ("" when none).
    Q_PROPERTY(QString reminderAlertTaskId READ reminderAlertTaskId NOTIFY selectionChanged)
    Q_PROPERTY(QString reminderAlertTaskTitle READ reminderAlertTaskTitle NOTIFY selectionChanged)
    Q_PROPERTY(int showListRequestToken READ showListRequestToken NOTIFY selectionChanged)
    Q_PROPERTY(int pendingOpenRequestToken READ pendingOpenRequestToken NOTIFY selectionChanged)
    Q_PROPERTY(int quickAddRequestToken READ quickAddRequestToken NOTIFY selectionChanged)

    // Session and sync state
    Q_PROPERTY(bool hasCurrentUser READ hasCurrentUser NOTIFY sessionChanged)
    Q_PROPERTY(bool isDemoMode READ isDemoMode NOTIFY sessionChanged)
    Q_PROPERTY(bool isAuthLoading READ isAuthLoading NOTIFY sessionChanged)
    Q_PROPERTY(bool isSigningInWithBrowser READ isSigningInWithBrowser NOTIFY sessionChanged)
    Q_PROPERTY(bool isRestoringCache READ isRestoringCache NOTIFY sessionChanged)
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY syncStatusChanged)
    Q_PROPERTY(bool isOffline READ isOffline NOTIFY syncStatusChanged)
    Q_PROPERTY(bool requiresReauth READ requiresReauth NOTIFY syncStatusChanged)
    Q_PROPERTY(bool isReconnecting READ isReconnecting NOTIFY syncStatusChanged)
    Q_PROPERTY(bool isDeletingAccount READ isDeletingAccount NOTIFY sessionChanged)
    Q_PROPERTY(bool isPinging READ isPinging NOTIFY syncStatusChanged)
    Q_PROPERTY(bool lastPingSucceeded READ lastPingSucceeded NOTIFY syncStatusChanged)
    Q_PROPERTY(QString pingMessage READ pingMessageText NOTIFY syncStatusChanged)
    Q_PROPERTY(QString authErrorMessage READ authErrorMessageText NOTIFY sessionChanged)
    Q_PROPERTY(QString syncStatusMessage READ syncStatusMessageText NOTIFY syncStatusChanged)
    Q_PROPERTY(QString accountDeletionError READ accountDeletionErrorText NOTIFY sessionChanged)
    Q_PROPERTY(QString cacheProblemMessage READ cacheProblemMessage NOTIFY syncStatusChanged)
    Q_PROPERTY(bool hasPendingChanges READ hasPendingChanges NOTIFY syncStatusChanged)
    Q_PROPERTY(int pendingChangesCount READ pendingChangesCount NOTIFY syncStatusChanged)

    // Local backups, export and import
    Q_PROPERTY(bool canUseBackups READ canUseBackups NOTIFY sessionChanged)
    // Its own signal: the drawer's rows are rebuilt only when the list of copies changes.
    Q_PROPERTY(QVariantList backups READ backupsForView NOTIFY backupsChanged)
    Q_PROPERTY(QString backupMessage READ backupMessage NOTIFY syncStatusChanged)
    Q_PROPERTY(int serverRemovalNoticeToken READ serverRemovalNoticeToken NOTIFY syncStatusChanged)
    Q_PROPERTY(QString serverRemovalNoticeText READ serverRemovalNoticeText NOTIFY syncStatusChanged)

    // Profile texts
    Q_PROPERTY(QString profileName READ profileName NOTIFY sessionChanged)
    Q_PROPERTY(QString profileEmail READ profileEmail NOTIFY sessionChanged)
    Q_PROPERTY(QString profileInitials READ profileInitials NOTIFY sessionChanged)

public:
    // Shown in the sidebar while no user is signed in; its initials stand in for a missing user.
    static inline const QString kDemoProfileName = QStringLiteral("Jordan Vale");
    static inline const QString kGuestProfileName = QStringLiteral("Guest");
    static inline const QString kDemoProfileEmail = QStringLiteral("Offline Demo Mode");
    static inline const QString kDarkModePrefKey = SyncEngine::kDarkModePrefKey;
    static inline const QString kSmartThemesPrefKey = SyncEngine::kSmartThemesPrefKey;
    // How long after the cache is installed at start the day's copy of it is taken.
    static constexpr std::chrono::milliseconds kStartBackupDelay {3000};

    // Starts no timer and does no input or output; the app starts the watchers afterwards.
    explicit TodoController(ControllerServices services = {}, QObject *parent = nullptr);
    ~TodoController() override;

    // Emits the finer signals of what changed since the last notification, then changed()
    // (unless disposed), then refreshes the home-widget bridge.
    void notifyListeners();
    // Stops every timer and watcher and ends notifications for good. Flushes nothing.
    Q_INVOKABLE void dispose();

    // --- Fields -------------------------------------------------------------------------------
    const QString &selectedListId() const { return _selectedListId; }
    const std::optional<QString> &selectedTaskId() const { return _selectedTaskId; }
    QString selectedTaskIdText() const { return _selectedTaskId.value_or(QString()); }
    bool hasSelectedTask() const { return _selectedTaskId.has_value(); }
    const QString &searchQuery() const { return _searchQuery; }
    bool showCompleted() const { return _showCompleted; }
    bool isDarkMode() const { return _isDarkMode; }
    TaskSortOption sortOption() const { return _sortOption; }
    QString sortOptionName() const { return taskSortOptionName(_sortOption); }
    PreviewDeviceMode previewDeviceMode() const { return _previewDeviceMode; }
    QString previewDeviceModeText() const { return previewDeviceModeName(_previewDeviceMode); }

    const std::optional<TodoTask> &reminderAlertTask() const { return _reminderAlertTask; }
    int reminderAlertToken() const { return _reminderAlertToken; }
    QString reminderAlertTaskId() const { return _reminderAlertTask ? _reminderAlertTask->id() : QString(); }
    QString reminderAlertTaskTitle() const
    {
        return _reminderAlertTask ? _reminderAlertTask->title() : QString();
    }
    int showListRequestToken() const { return _showListRequestToken; }
    int pendingOpenRequestToken() const { return _pendingOpenRequestToken; }
    int quickAddRequestToken() const { return _quickAddRequestToken; }

    const std::optional<AppUser> &currentUser() const { return _currentUser; }
    bool hasCurrentUser() const { return _currentUser.has_value(); }
    bool isDemoMode() const { return _isDemoMode; }
    bool isAuthLoading() const { return _isAuthLoading; }
    // A sign-in started by the user runs (it may wait for the browser); cancelSignIn() ends it.
    bool isSigningInWithBrowser() const { return _isSigningInWithBrowser; }
    // bootstrapSession is reading the offline cache: whether someone is signed in is not known yet.
    bool isRestoringCache() const { return _isRestoringCache; }
    bool isSyncing() const { return _sync->isSyncing(); }
    bool isFlushing() const { return _sync->isFlushing(); }
    bool isOffline() const { return _sync->isOffline(); }
    bool requiresReauth() const { return _sync->requiresReauth(); }
    bool isReconnecting() const { return _isReconnecting; }
    bool isDeletingAccount() const { return _isDeletingAccount; }
    int reconnectAttempt() const { return _sync->reconnectAttempt(); }
    const std::optional<DateTime> &lastSyncedAt() const { return _sync->lastSyncedAt(); }
    bool isPinging() const { return _isPinging; }
    bool lastPingSucceeded() const { return _lastPingSucceeded; }
    const std::optional<QString> &pingMessage() const { return _pingMessage; }
    const std::optional<QString> &authErrorMessage() const { return _authErrorMessage; }
    const std::optional<QString> &syncStatusMessage() const { return _sync->statusMessage(); }
    const std::optional<QString> &accountDeletionError() const { return _accountDeletionError; }
    // The texts above for QML: "" when none.
    QString pingMessageText() const { return _pingMessage.value_or(QString()); }
    QString authErrorMessageText() const { return _authErrorMessage.value_or(QString()); }
    QString syncStatusMessageText() const { return _sync->statusMessage().value_or(QString()); }
    QString accountDeletionErrorText() const { return _accountDeletionError.value_or(QString()); }
    // Trouble with the offline copy on this device, for the sidebar's status line: a failing
    // cache write (until one succeeds again), else, for the rest of this run, a saved copy that
    // could not be read and was kept aside. "" when none.
    QString cacheProblemMessage() const;
    bool isCacheWriteFailing() const;
    const PendingSyncQueue &syncQueue() const { return _sync->queue(); }
    const QHash<QString, DateTime> &recentSelfWrites() const { return _sync->recentSelfWrites(); }
    bool dayRolloverActive() const { return _dayRolloverActive; }
    bool reminderWatcherActive() const { return _reminders->isActive(); }
    DateTime lastKnownDay() const { return _lastKnownDay; }

    // --- Derived views (each call evaluates afresh; "now" is read once per call) --------------
    QList<TodoList> smartLists() const;
    QList<TodoList> topLevelCustomLists() const;
    QList<TodoList> listsInFolder(const QString &folderId) const;
    QList<TodoFolder> folders() const { return _workspace.folders(); }
    QList<TodoTask> allTasks() const { return _workspace.tasks(); }
    // Every list, smart ones first, in sidebar order.
    QList<TodoList> lists() const { return _workspace.lists(); }
    // The three collections as they are now, for the workspace views.
    const Workspace &workspace() const { return _workspace; }
    std::optional<TodoList> listById(const QString &id) const;
    std::optional<TodoTask> taskById(const QString &id) const;
    std::optional<TodoFolder> folderById(const QString &id) const;
    // The title of the task's list, or "Tasks" when no list has its listId.
    QString listNameForTask(const TodoTask &task) const;
    // The selected list, or My Day when selectedListId names no list.
    TodoList activeList() const;
    QString activeListId() const { return activeList().id(); }
    // None also when selectedTaskId names a task that no longer exists.
    std::optional<TodoTask> selectedTask() const;
    bool isTaskInMyDay(const TodoTask &task) const;
    // The search text, trimmed, is not empty.
    bool isSearching() const;

    // The open tasks the list shows (sidebar badge).
    int incompleteCountForList(const TodoList &list) const;
    Q_INVOKABLE int incompleteCountForList(const QString &listId) const;
    // incompleteCountForList of every list, keyed by list id, in one pass over the tasks.
    QHash<QString, int> incompleteCountsForAllLists() const;
    Q_INVOKABLE int taskCountInList(const QString &listId) const;
    Q_INVOKABLE int listCountInFolder(const QString &folderId) const;
    Q_INVOKABLE int taskCountInFolder(const QString &folderId) const;

    // The task list pane: the search results while searching, else the active list's tasks;
    // ordered by sortOption. Completed tasks included.
    QList<TodoTask> visibleTasks() const;
    QList<TodoTask> activeIncompleteTasks() const;
    QList<TodoTask> activeCompletedTasks() const;
    // Open tasks not in My Day today (dismissed ones included), in workspace order.
    QList<TodoTask> myDaySuggestions() const;

    QString profileName() const;
    QString profileEmail() const;
    QString profileInitials() const;

    // One-shot hand-overs to the home shell; neither notifies.
    std::optional<QString> consumePendingOpenTaskId();
    // The same for QML: "" when none.
    Q_INVOKABLE QString consumePendingOpenTaskIdText()
    {
        return consumePendingOpenTaskId().value_or(QString());
    }
    Q_INVOKABLE bool consumePendingQuickAddFocus();

    bool hasPendingChanges() const { return _sync->queue().hasPendingChanges(); }
    int pendingChangesCount() const { return int(_sync->queue().pendingCount()); }

    // --- View-state commands (mark nothing) ---------------------------------------------------
    // Clears the search and the selected task; the id is not validated.
    Q_INVOKABLE void selectList(const QString &listId);
    // None clears the selection; the id is not validated.
    void selectTask(const std::optional<QString> &taskId);
    // "" clears the selection.
    Q_INVOKABLE void selectTask(const QString &taskId);
    // Stored as typed.
    Q_INVOKABLE void setSearchQuery(const QString &text);
    Q_INVOKABLE void toggleShowCompleted();
    void setSortOption(TaskSortOption option);
    // A member name of TaskSortOption ("dueDate"); an unknown name changes nothing.
    Q_INVOKABLE void setSortOptionByName(const QString &name);

    // --- Task commands ------------------------------------------------------------------------
    // Refused (nothing happens) for a title that is empty after trimming. The new task goes to
    // the front; its list, My Day flag, importance and due date follow the active list.
    void addTask(const QString &title, std::optional<DateTime> dueDate = std::nullopt,
                 bool important = false);
    // An invalid dueDate means none.
    Q_INVOKABLE void addTask(const QString &title, const QDateTime &dueDate, bool important);
    // The commands below taking a task id still notify when no task has the id, and change nothing.
    // Commands take their record ids by value: a caller may pass the id inside a record it holds,
    // and the change replaces that record, so its holder may let go of it while the command runs.
    Q_INVOKABLE void updateTaskTitle(QString taskId, const QString &title);
    Q_INVOKABLE void updateTaskNote(QString taskId, const QString &note);
    // The date's calendar day; none clears it. Either way the My Day dismissal is cleared.
    void updateTaskDueDate(QString taskId, std::optional<DateTime> date);
    Q_INVOKABLE void updateTaskDueDate(QString taskId, const QDateTime &date);
    // Cut to the minute; none clears the reminder and its delivery record.
    void updateTaskReminder(QString taskId, std::optional<DateTime> reminderAt);
    Q_INVOKABLE void updateTaskReminder(QString taskId, const QDateTime &reminderAt);
    Q_INVOKABLE void toggleTaskCompleted(QString taskId);
    Q_INVOKABLE void toggleTaskImportant(QString taskId);
    Q_INVOKABLE void toggleTaskMyDay(QString taskId);
    Q_INVOKABLE void addTaskStep(QString taskId, const QString &stepTitle);
    Q_INVOKABLE void toggleTaskStep(QString taskId, const QString &stepId);
    Q_INVOKABLE void deleteTaskStep(QString taskId, const QString &stepId);
    // Drops the task on a list. False (and nothing changes) when either id names nothing or the
    // drop would change nothing.
    Q_INVOKABLE bool moveTaskToList(QString taskId, const QString &listId);
    // Whether dropping the task on the list would change anything.
    bool canDropTaskOnList(const TodoTask &task, const TodoList &list) const;
    Q_INVOKABLE bool canDropTaskOnList(const QString &taskId, const QString &listId) const;
    // An unknown id changes nothing and does not notify.
    Q_INVOKABLE void deleteTask(QString taskId);

    // --- List and folder commands -------------------------------------------------------------
    // Selects the new list. The folder id is not validated.
    void createList(const QString &title, const std::optional<QString> &folderId);
    // "" for top level.
    Q_INVOKABLE void createList(const QString &title, const QString &folderId = QString());
    Q_INVOKABLE void renameList(QString listId, const QString &title);
    // Custom lists only; takes the list's tasks with it.
    Q_INVOKABLE void deleteList(QString listId);
    // None moves to top level; a collapsed target folder is expanded.
    void moveListToFolder(QString listId, const std::optional<QString> &folderId);
    // "" for top level.
    Q_INVOKABLE void moveListToFolder(QString listId, const QString &folderId);
    Q_INVOKABLE void createFolder(const QString &title);
    Q_INVOKABLE void renameFolder(QString folderId, const QString &title);
    Q_INVOKABLE void toggleFolderExpanded(QString folderId);
    // Takes the folder's lists and all their tasks with it.
    Q_INVOKABLE void deleteFolder(QString folderId);

    // --- Preference-like commands -------------------------------------------------------------
    Q_INVOKABLE void toggleDarkMode();
    void updateActiveListTheme(ScenicThemeId theme);
    // A member name of ScenicThemeId; an unknown name changes nothing.
    Q_INVOKABLE void updateActiveListThemeByName(const QString &themeName);

    // --- Demo mode ----------------------------------------------------------------------------
    // Replaces the workspace with the sample content, dated from this moment; nothing done in
    // demo mode is queued, cached or synced.
    Q_INVOKABLE void enterDemoMode();

    // --- Day rollover -------------------------------------------------------------------------
    // Arms the midnight timer (one second after every local midnight).
    void startDayRolloverWatcher();
    // True (and listeners notified) when the local date moved on since the last look.
    Q_INVOKABLE bool refreshForDayChange();

    // --- Reminders ----------------------------------------------------------------------------
    // The injected backend, or the controller's own on the session bus, made on first use.
    ReminderNotificationBackend &reminderBackend();
    // Connects the backend (a click on a notification opens its task); once that has finished,
    // well or not, brings the operating-system schedule up to date and runs the first check.
    // Arms the in-app check at once.
    void startReminderWatcher();
    // Delivers each reminder due now (up to 15 minutes late) once: marks the task as notified,
    // replaces any scheduled copy with an immediate notification and raises the banner
    // counter. Returns the tasks whose reminders fired.
    QCoro::Task<QList<TodoTask>> checkDueReminders();
    // Selects the task and its list and asks the home shell to open it; an unknown id does
    // nothing.
    Q_INVOKABLE void openTaskFromNotification(QString taskId);
    // False while the desktop's notification service cannot be reached or refuses notifications
    // (the in-app banner still shows reminders).
    bool canShowReminderNotifications() const;

    // --- Home-widget bridge -------------------------------------------------------------------
    // Reads back what a home-screen widget changed; the desktop has none.
    QCoro::Task<> syncFromHomeWidget();

    // --- Offline cache ------------------------------------------------------------------------
    // Writes the cache now (when signed in and not in demo mode) and completes when it is written.
    QCoro::Task<> flushLocalCache();
    // For quitting: writes the cache and blocks until every write has reached the disk or bound
    // has passed. True when nothing is left unwritten.
    bool flushLocalCacheBlocking(std::chrono::milliseconds bound);

    // --- Sync engine --------------------------------------------------------------------------
    // Shows the cached workspace, checks the session, pushes, loads and starts live updates.
    QCoro::Task<> bootstrapSession();
    // Pushes one batch of pending changes. Failures never reach the caller.
    QCoro::Task<> flushPendingChanges() { return _sync->flushPendingChanges(); }
    // Reconnects when offline, else pushes and reloads.
    QCoro::Task<> refreshFromBackend();
    // Re-checks the session and resynchronises; true on full success.
    QCoro::Task<bool> tryReconnectAndSync();
    // Back in the foreground: reconnects or pushes.
    QCoro::Task<> onAppResumed();
    // A change made on another device, unless this device wrote the row a moment ago or the row
    // has a pending local change.
    void applyRealtimeEvent(const RealtimeRowEvent &event) { _sync->applyRealtimeEvent(event); }

    // --- Account ------------------------------------------------------------------------------
    // Errors go to authErrorMessage; never fails.
    QCoro::Task<> signInWithGoogle();
    QCoro::Task<> signOut();
    // True when the account's rows and sessions were deleted; the reason otherwise goes to
    // accountDeletionError.
    QCoro::Task<bool> deleteAccountAndPurgeData(QString confirmationEmail);
    // The connection test; the outcome goes to pingMessage.
    QCoro::Task<> pingBackend();
    // The same, started without waiting, for QML.
    Q_INVOKABLE void requestSignInWithGoogle();
    // Ends a sign-in that waits for the browser to come back; it then ends without an error.
    Q_INVOKABLE void cancelSignIn();
    Q_INVOKABLE void requestSignOut();
    Q_INVOKABLE void requestAccountDeletion(const QString &confirmationEmail);
    Q_INVOKABLE void requestPing();
    Q_INVOKABLE void requestRefresh();
    Q_INVOKABLE void requestReconnect();
    Q_INVOKABLE void requestFlush();

    // --- Local backups, export and import ------------------------------------------------------
    // Signed in with a backend (not demo mode) and a backup store exists.
    bool canUseBackups() const;
    // The signed-in user's backups, newest first, as maps for the settings drawer: "fileName",
    // "title" (date and time) and "detail" (counts and why it was taken).
    QVariantList backupsForView() const;
    // How many of the backup's tasks a restore would bring back now (those missing here); -1 for
    // a backup not in the list.
    Q_INVOKABLE int backupRestoreCount(const QString &fileName) const;
    // The confirmation before restoring it, with that number.
    Q_INVOKABLE QString backupConfirmText(const QString &fileName) const;
    const QList<BackupInfo> &backups() const { return _backups; }
    // The outcome of the last restore, export or import, for the drawer; "" when none.
    QString backupMessage() const { return _backupMessage; }
    // Grows when a sync step removed more than 20 tasks at once; the shell shows the notice.
    int serverRemovalNoticeToken() const { return _serverRemovalNoticeToken; }
    // "N tasks were removed by the server", or "" when nothing is to be undone.
    QString serverRemovalNoticeText() const;
    int serverRemovalCount() const { return _serverRemovalCount; }
    // Reads the backup list afresh (the drawer calls it when it opens).
    QCoro::Task<> refreshBackups();
    Q_INVOKABLE void requestRefreshBackups();
    // Puts the records of the backup that are missing here back into the workspace as this
    // device's new changes (ids kept), so the next flush writes them to the server. Records that
    // exist here keep their current version. The number of tasks that came back; -1 when the
    // backup could not be read or nobody is signed in.
    QCoro::Task<int> restoreBackup(QString fileName);
    Q_INVOKABLE void requestRestoreBackup(const QString &fileName);
    // The same from the copy taken just before the last mass removal.
    int restoreServerRemoval();
    Q_INVOKABLE void requestRestoreServerRemoval() { restoreServerRemoval(); }
    Q_INVOKABLE void dismissServerRemovalNotice();
    // Export of the workspace as a cache document (JSON) or as VTODOs (iCalendar); import of such
    // a JSON file as a restore, and of an iCalendar file as new tasks in a new list. True on success;
    // the outcome's text goes to backupMessage either way.
    bool exportWorkspaceJson(const QString &path);
    bool importWorkspaceJson(const QString &path);
    bool exportICalendar(const QString &path);
    bool importICalendar(const QString &path);
    Q_INVOKABLE bool exportWorkspaceJson(const QUrl &file) { return exportWorkspaceJson(file.toLocalFile()); }
    Q_INVOKABLE bool importWorkspaceJson(const QUrl &file) { return importWorkspaceJson(file.toLocalFile()); }
    Q_INVOKABLE bool exportICalendar(const QUrl &file) { return exportICalendar(file.toLocalFile()); }
    Q_INVOKABLE bool importICalendar(const QUrl &file) { return importICalendar(file.toLocalFile()); }

Q_SIGNALS:
    // After every notification.
    void changed();
    // The records, the dark-mode preference or the day changed: everything derived from the
    // workspace is to be read again.
    void workspaceChanged();
    // The selected list or task, the search, the sort, the completed filter, or a request to the
    // home shell.
    void selectionChanged();
    // Who is signed in (or demo mode), sign-in and account-deletion progress and their errors.
    void sessionChanged();
    // Syncing, offline, reauthentication, pending changes, connection test and cache health.
    void syncStatusChanged();
    // A flush ended (or was given up for a session that ended); also wakes bounded waits for it.
    void flushEnded();
    void backupsChanged();

private:
    friend struct TodoControllerTestAccess;

    DateTime _now() const { return _clock->now(); }
    // Local midnight of today.
    DateTime _today() const;
    QString _generateId(const QString &prefix) const;

    // Commands
    // Replaces every task with the id by change(task), marks it dirty and notifies (also when
    // no task matched). True when a task was replaced.
    bool _updateTask(const QString &id, const std::function<TodoTask(const TodoTask &)> &change,
                     bool debounceCache = false);

    // Changes are queued only while a user is signed in and a repository exists.
    bool _canQueue() const { return _currentUser.has_value() && _hasRepository; }

    // Offline cache
    std::optional<CachedWorkspaceState> _buildCachedState() const;
    CachedWorkspaceState::Prefs _currentPrefsMap() const;
    void _persistLocalCache(bool debounce = false);
    void _hydrateFromCache(const CachedWorkspaceState &state);
    // Removes the cache file, waited for.
    QCoro::Task<> _clearLocalCache();

    // Session flows (todo_controller_session.cpp)
    // No folders, the default smart lists, no tasks.
    void _resetWorkspace();
    // Another user's session was found: the workspace, queue and sync time of the one before go.
    void _dropOtherUsersWorkspace();
    // The backend refused the session: with pending changes everything stays for the next
    // sign-in; otherwise the session ends here.
    QCoro::Task<> _onSessionRejected(std::function<bool()> sessionGone);
    // What sign-out and account deletion leave behind: nobody signed in, an empty workspace.
    void _resetToSignedOut();
    // The selection names records that exist (the selected list falls back to My Day).
    void _keepSelectionValid();

    // Local backups (todo_controller_backups.cpp)
    // A copy of the workspace as it is now, taken before a step that clears the offline copy or,
    // for a load or realtime burst, removes more than 20 records. removedTasks > 20 raises the
    // "removed by the server" notice for load and realtime.
    void _backupBeforeRemoval(BackupReason reason, int removedRecords = -1, int removedTasks = 0);
    // The same before the merge of snapshot, counting what it will remove.
    void _backupBeforeRemoval(BackupReason reason, const WorkspaceSnapshot &snapshot);
    // Counts a realtime deletion into the current burst (deletions less than 2 s apart).
    void _noteRealtimeRemoval(const RealtimeRowEvent &event);
    // The day's copy, taken at the first cache save or install of a local day.
    void _backupDaily(const CachedWorkspaceState &state);
    // The day's copy of the document the start installed from the cache, taken once the first
    // screen is up (encoding a large workspace would share the cores with building it); a cache
    // save before then takes it first, so the copy still holds the workspace as it was cached.
    void _backupDailyAfterStart(const CachedWorkspaceState &state);
    void _takeStartBackup();
    // After a successful account deletion: that account's copies go too.
    void _forgetBackupsOf(const QString &userId);
    int _restoreDocument(const CachedWorkspaceState &document);
    int _missingTaskCount(const QStringList &taskIds) const;
    // A document of the workspace for export; also in demo mode (with the demo profile).
    CachedWorkspaceState _exportDocument() const;

    // Reminder seams
    void _requestReminderPermissions();
    QCoro::Task<> _initializeReminderBackend();
    // After the workspace was installed or changed from outside (offline cache, remote load,
    // realtime event, demo content): hands the schedule every reminder that is new, moved,
    // cleared or completed there, and re-arms the in-app check. Nothing before the watcher runs.
    void _rearmReminders();
    // The notification text under the task's title.
    QString _reminderBody(const TodoTask &task) const;

    // Home-widget bridge seam, run after every notification.
    void _scheduleWidgetSync();

    // Day rollover
    void _scheduleMidnightRollover();
    void _onMidnightTimer();

    static void _cancelTimer(OneShotTimer *timer);

    // What each finer signal covers, as of a notification.
    struct NotifiedState
    {
        Workspace workspace; // shares the collections, so comparing them is cheap
        bool isDarkMode = false;
        DateTime day;
        std::tuple<QString, std::optional<QString>, QString, bool, TaskSortOption, QString, QString, int, int,
                   int, int>
            selection;
        std::tuple<bool, bool, bool, bool, bool, QString, bool, QString, bool, QString, QString, QString>
            session;
        std::tuple<bool, bool, bool, bool, bool, bool, QString, QString, QString, qsizetype, QString, int,
                   QString, bool>
            syncStatus;
    };
    NotifiedState _notifiedStateNow() const;

    // Services
    Clock *_clock;
    TimerSource *_timers;
    QRandomGenerator *_idRandom;
    // The notification backend's schedule, the delivered reminders and the in-app check's timer.
    std::unique_ptr<ReminderScheduler> _reminders;
    // Writes the offline cache file (and holds the cache store).
    std::unique_ptr<CacheWriter> _cacheWriter;
    std::shared_ptr<TodoRepository> _repository;
    std::shared_ptr<AuthService> _authService;
    std::function<QCoro::Task<QString>()> _ping;
    std::shared_ptr<BackupStore> _backupStore;
    // A repository exists: the queueing hooks mark. Tests of the commands turn it on without one
    // (nothing is then written anywhere).
    bool _hasRepository = false;

    Workspace _workspace;
    // The engine's view of this controller.
    class SyncHost;
    std::unique_ptr<SyncHost> _syncHost;
    // The queue, the flush, the load and merge, realtime; works on _workspace.
    std::unique_ptr<SyncEngine> _sync;
    DateTime _lastKnownDay;

    // View state
    QString _selectedListId;
    std::optional<QString> _selectedTaskId;
    QString _searchQuery;
    bool _showCompleted = true;
    bool _isDarkMode = false;
    TaskSortOption _sortOption = TaskSortOption::manual;
    PreviewDeviceMode _previewDeviceMode = PreviewDeviceMode::automatic;

    // Requests to the home shell
    std::optional<TodoTask> _reminderAlertTask;
    int _reminderAlertToken = 0;
    int _showListRequestToken = 0;
    int _pendingOpenRequestToken = 0;
    std::optional<QString> _pendingOpenTaskId;
    int _quickAddRequestToken = 0;
    bool _pendingQuickAddFocus = false;

    // Session and sync state
    std::optional<AppUser> _currentUser;
    bool _isDemoMode = false;
    bool _isAuthLoading = false;
    bool _isSigningInWithBrowser = false;
    bool _signInCancelled = false;
    bool _isRestoringCache = false;
    bool _isReconnecting = false;
    bool _isDeletingAccount = false;
    bool _isPinging = false;
    bool _lastPingSucceeded = false;
    std::optional<QString> _pingMessage;
    std::optional<QString> _authErrorMessage;
    std::optional<QString> _accountDeletionError;
    bool _isSigningOut = false;
    // The session is being ended: nothing more goes into the cache file.
    bool _sessionEnding = false;

    // Local backups
    QList<BackupInfo> _backups; // the signed-in user's, newest first
    QString _backupMessage;
    int _serverRemovalNoticeToken = 0;
    int _serverRemovalCount = 0;
    std::optional<CachedWorkspaceState> _serverRemovalDocument; // the workspace before the removal
    struct RealtimeRemovalBurst
    {
        std::optional<CachedWorkspaceState> before;
        DateTime lastAt;
        int records = 0;
        int tasks = 0;
        bool backedUp = false;
    };
    std::optional<RealtimeRemovalBurst> _realtimeBurst;

    // Timers (none until armed) and watcher flags
    OneShotTimer *_midnightTimer = nullptr;
    OneShotTimer *_startBackupTimer = nullptr;
    std::optional<CachedWorkspaceState> _startBackup;
    bool _dayRolloverActive = false;
    bool _disposed = false;
    std::optional<NotifiedState> _lastNotified;
};
