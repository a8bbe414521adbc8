/*
 * Mirrors the controller's state into the properties and list models that QML binds to, and passes
 * the user's actions back. refresh() is the hub: it computes the header looks through
 * syncButtonLook and bannerLook, stores them for the getters, rebuilds the rows if their inputs
 * changed, and emits changed() if the header differs. _rowsShown and _counts carry over between
 * refreshes, so a row update can skip the full count of tasks. Actions check their ids or names
 * and a missing controller before they call the controller; they leave the rows alone, which
 * follow through its change signals.
 */
#include "sidebar_view_model.h"

#include "models/smart_lists.h"
#include "qml/app/controller_binding.h"
#include "qml/components/shown_text.h"
#include "qml/tasks/task_view_clock.h"
#include "state/todo_controller.h"
#include "state/workspace_views.h"
#include "theme/palette.h"

using namespace Qt::StringLiterals;

namespace {

QString iconLigature(ListIcon icon)
{
    switch (icon) {
    case ListIcon::sunOutline:
        return u"wb_sunny"_s;
    case ListIcon::starOutline:
        return u"star_border"_s;
    case ListIcon::calendarOutline:
        return u"calendar_today"_s;
    case ListIcon::houseOutline:
        return u"home"_s;
    case ListIcon::bulletedList:
        return u"format_list_bulleted"_s;
    }
    return u"format_list_bulleted"_s;
}

bool isTasksList(const TodoList &list)
{
    return list.smartType() == SmartListType::tasks;
}

} // namespace

// The models are children of this object and exist from construction on, so the CONSTANT
// properties keep the same pointers for its whole life and refresh() only swaps their contents.
SidebarViewModel::SidebarViewModel(QObject *parent)
    : QObject(parent), _smartLists(new SidebarListModel(this)), _topLevelLists(new SidebarListModel(this)),
      _folders(new SidebarFolderModel(this))
{ }

void SidebarViewModel::setController(TodoController *controller)
{
    // refresh is handed over as the handler for these four signal groups. A group left out of the
    // mask would leave the data it announces stale here until another signal arrives.
    if (velkin::rebindController(this, _controller, _connection, controller, &SidebarViewModel::refresh,
                                 velkin::workspaceSignal | velkin::selectionSignal | velkin::sessionSignal
                                     | velkin::syncStatusSignal))
        Q_EMIT controllerChanged();
}

void SidebarViewModel::setIsMobileHub(bool isMobileHub)
{
    if (_isMobileHub == isMobileHub)
        return;
    _isMobileHub = isMobileHub;
    // Refreshing first means that handlers of isMobileHubChanged() already find rows built with
    // the new selection rule.
    refresh();
    Q_EMIT isMobileHubChanged();
}

sidebar::SyncInputs SidebarViewModel::_syncInputs() const
{
    // Default inputs describe an online, idle state, so without a controller the looks become
    // "synced" and no banner.
    if (!_controller)
        return {};
    return {
        .isSyncing = _controller->isSyncing(),
        .isReconnecting = _controller->isReconnecting(),
        .requiresReauth = _controller->requiresReauth(),
        .isOffline = _controller->isOffline(),
        .isAuthLoading = _controller->isAuthLoading(),
        .pendingCount = _controller->pendingChangesCount(),
        .syncStatusMessage = _controller->syncStatusMessageText(),
        .cacheProblem = _controller->cacheProblemMessage(),
        .cacheWriteFailing = _controller->isCacheWriteFailing(),
    };
}

SidebarListRow SidebarViewModel::_rowFor(const TodoList &list, const QHash<QString, int> &counts,
                                         bool showSelection) const
{
    return {
        .listId = list.id(),
        .title = shown::bounded(list.title()),
        .icon = iconLigature(list.icon()),
        .accentColor = QColor::fromRgba(list.accentColor()),
        .incompleteCount = counts.value(list.id(), 0),
        .selected = showSelection && list.id() == _controller->selectedListId(),
        .isCustom = !list.isSmart(),
        .inFolder = list.folderId().has_value(),
        .dropBadge = sidebar::dropBadge(list.isSmart(), isTasksList(list)),
    };
}

void SidebarViewModel::refresh()
{
    const sidebar::SyncInputs inputs = _syncInputs();
    const sidebar::SyncButtonLook sync = sidebar::syncButtonLook(inputs);
    const sidebar::BannerLook banner = sidebar::bannerLook(inputs);
    const bool darkMode = _controller && _controller->isDarkMode();
    const bool buttonVisible = syncButtonVisible();
    // The header's bindings are re-read only when something they show differs.
    const bool headerChanged = !_headerShown || !(sync == _sync) || !(banner == _banner)
        || darkMode != _darkMode || buttonVisible != _syncButtonVisible;
    // Stored before changed() goes out, because the getters that QML then re-reads return these
    // members. The signal itself waits until the rows are set, so a handler sees header and rows
    // from the same state.
    _sync = sync;
    _banner = banner;
    _darkMode = darkMode;
    _syncButtonVisible = buttonVisible;
    _headerShown = true;

    // Dropping _rowsShown makes the next controller start with a full count instead of patching
    // counts that belonged to the previous one.
    if (!_controller) {
        _smartLists->setRows({});
        _topLevelLists->setRows({});
        _folders->setFolders({});
        _rowsShown.reset();
        if (headerChanged)
            Q_EMIT changed();
        return;
    }

    const bool showSelection = !_isMobileHub && !_controller->isSearching();
    // The day is part of the inputs so that the first refresh after midnight recounts, even with
    // the same tasks and lists.
    RowInputs rowInputs {
        .tasks = _controller->allTasks(),
        .lists = _controller->lists(),
        .folders = _controller->folders(),
        .selectedListId = _controller->selectedListId(),
        .showSelection = showSelection,
        .day = TaskViewClock::clock().now().localDate(),
    };
    // The rows (and their counts, a pass over every task) are worked out again only when what
    // they show from changed; a sync status change alone leaves them.
    if (!_rowsShown || !_rowsShown->sameAs(rowInputs)) {
        bool countsKept = _rowsShown && _rowsShown->sameCountsAs(rowInputs);
        // A few tasks ticked, added or deleted: their own counts change, no pass over every task.
        if (!countsKept && _rowsShown && _rowsShown->lists.constData() == rowInputs.lists.constData()
            && _rowsShown->lists.size() == rowInputs.lists.size() && _rowsShown->day == rowInputs.day) {
            // Patching starts from counts that were right for the old tasks, with the same lists
            // and day; the edited tasks are then the whole difference. No value from fewTaskEdits
            // leaves countsKept false and leads to the full pass.
            if (const auto edits = WorkspaceViews::fewTaskEdits(_rowsShown->tasks, rowInputs.tasks, 8)) {
                WorkspaceViews::applyToOpenCounts(_counts, rowInputs.lists, *edits,
                                                  TaskViewClock::clock().now());
                countsKept = true;
            }
        }
        // The comparisons above need the old inputs, so they are replaced only now. rowInputs is
        // moved from here, which is why showSelection is passed on from its own variable.
        _rowsShown = std::move(rowInputs);
        _refreshRows(showSelection, countsKept);
    }

    if (headerChanged)
        Q_EMIT changed();
}

bool SidebarViewModel::RowInputs::sameAs(const RowInputs &o) const
{
    // Adds what alters the rows but not the counts. If just selectedListId differs, this is false
    // while sameCountsAs is true: the rows are rebuilt with the kept counts.
    return sameCountsAs(o) && folders.constData() == o.folders.constData()
        && folders.size() == o.folders.size() && selectedListId == o.selectedListId
        && showSelection == o.showSelection;
}

// Compares buffer addresses and sizes, not elements, so it costs the same for 10 or 10,000 tasks.
// This relies on QList's sharing: while _rowsShown holds a copy, an edit to the controller's list
// detaches to a new buffer, and the old address cannot be reused. An equal list in a separate
// buffer merely counts as changed.
bool SidebarViewModel::RowInputs::sameCountsAs(const RowInputs &o) const
{
    return tasks.constData() == o.tasks.constData() && tasks.size() == o.tasks.size()
        && lists.constData() == o.lists.constData() && lists.size() == o.lists.size() && day == o.day;
}

// With countsKept true, _counts must already match the current tasks, lists and day; the rows are
// built from it unchecked.
void SidebarViewModel::_refreshRows(bool showSelection, bool countsKept)
{
    // A pass over every task: a click on another list leaves them.
    if (!countsKept)
        _counts = _controller->incompleteCountsForAllLists();
    const QHash<QString, int> &counts = _counts;

    QList<SidebarListRow> smart;
    for (const TodoList &list : _controller->smartLists())
        smart.append(_rowFor(list, counts, showSelection));
    _smartLists->setRows(smart);

    QList<SidebarListRow> topLevel;
    for (const TodoList &list : _controller->topLevelCustomLists())
        topLevel.append(_rowFor(list, counts, showSelection));
    _topLevelLists->setRows(topLevel);

    QList<SidebarFolderRow> folders;
    for (const TodoFolder &folder : _controller->folders()) {
        SidebarFolderRow row {folder.id(), folder.title(), folder.isExpanded(), {}};
        for (const TodoList &list : _controller->listsInFolder(folder.id()))
            row.lists.append(_rowFor(list, counts, showSelection));
        folders.append(row);
    }
    _folders->setFolders(folders);
}

bool SidebarViewModel::syncButtonVisible() const
{
    return _controller && _controller->hasCurrentUser();
}

// Translates to the class's own enum, which Q_ENUM makes readable from QML. A new SyncButtonState
// needs a case here, or it would show as Synced.
SidebarViewModel::SyncState SidebarViewModel::syncState() const
{
    switch (_sync.state) {
    case sidebar::SyncButtonState::syncing:
        return Syncing;
    case sidebar::SyncButtonState::reauth:
        return NeedsSignIn;
    case sidebar::SyncButtonState::offline:
        return Offline;
    case sidebar::SyncButtonState::pending:
        return Pending;
    case sidebar::SyncButtonState::synced:
        break;
    }
    return Synced;
}

QColor SidebarViewModel::syncIconColor() const
{
    return _sync.iconColor ? QColor::fromRgba(*_sync.iconColor) : QColor();
}

QColor SidebarViewModel::pendingDotColor()
{
    return QColor::fromRgba(palette::status::pendingDot);
}

QColor SidebarViewModel::offlineColor()
{
    return QColor::fromRgba(palette::status::offline);
}

QString SidebarViewModel::themeToggleIcon() const
{
    // Names the theme a press leads to, not the current one: dark mode shows light_mode. refresh()
    // compares _darkMode so that a theme change makes QML re-read this.
    return _controller && _controller->isDarkMode() ? u"light_mode"_s : u"dark_mode"_s;
}

QString SidebarViewModel::themeToggleTooltip() const
{
    return _controller && _controller->isDarkMode() ? u"Switch to light theme"_s : u"Switch to dark theme"_s;
}

SidebarViewModel::BannerKind SidebarViewModel::bannerKind() const
{
    switch (_banner.kind) {
    case sidebar::BannerKind::none:
        return NoBanner;
    case sidebar::BannerKind::offline:
        return OfflineBanner;
    case sidebar::BannerKind::reauth:
        return ReauthBanner;
    case sidebar::BannerKind::message:
        return MessageBanner;
    }
    return NoBanner;
}

// True means the request was handed to the controller, not that it succeeded.
bool SidebarViewModel::_run(sidebar::SidebarCommand command)
{
    if (!_controller)
        return false;
    switch (command) {
    case sidebar::SidebarCommand::none:
        return false;
    case sidebar::SidebarCommand::signIn:
        _controller->requestSignInWithGoogle();
        return true;
    case sidebar::SidebarCommand::reconnect:
        _controller->requestReconnect();
        return true;
    case sidebar::SidebarCommand::flush:
        _controller->requestFlush();
        return true;
    case sidebar::SidebarCommand::refresh:
        _controller->requestRefresh();
        return true;
    }
    return false;
}

bool SidebarViewModel::triggerSyncAction()
{
    // Runs the action of the look last stored by refresh(), so the press does what the tooltip
    // said: pending flushes, synced refreshes.
    return _sync.enabled && _run(_sync.action);
}

bool SidebarViewModel::triggerBannerAction()
{
    return _banner.linkEnabled && _run(_banner.linkAction);
}

bool SidebarViewModel::searchSubmitOpensList() const
{
    return _isMobileHub && _controller && _controller->isSearching();
}

QString SidebarViewModel::dragPayloadId(QObject *dragEvent, const QString &key)
{
    if (!dragEvent || !dragEvent->property("keys").toStringList().contains(key))
        return {};
    QString data;
    // The method is called by name, as the drag event is known here only as a QObject. If the call
    // fails, data stays empty and the source is asked instead.
    QMetaObject::invokeMethod(dragEvent, "getDataAsString", Q_RETURN_ARG(QString, data), Q_ARG(QString, key));
    if (!data.isEmpty())
        return data;
    const QObject *source = dragEvent->property("source").value<QObject *>();
    if (!source)
        return {};
    // Any key other than the task key reads listId. A source without that property yields an
    // invalid QVariant and so an empty string.
    const char *idProperty = key == u"application/x-velkin-task"_s ? "taskId" : "listId";
    return source->property(idProperty).toString();
}

bool SidebarViewModel::canDropTask(const QString &taskId, const QString &listId) const
{
    return _controller && _controller->canDropTaskOnList(taskId, listId);
}

QString sidebar::moveTaskWithNotice(TodoController &controller, const QString &taskId, const QString &listId)
{
    // Both are fetched before the move, so their titles are at hand for the notice, and an unknown
    // id stops the move from being tried. A task dropped on a smart list other than Tasks reads
    // "Added".
    const std::optional<TodoTask> task = controller.taskById(taskId);
    const std::optional<TodoList> list = controller.listById(listId);
    if (!task || !list || !controller.moveTaskToList(taskId, listId))
        return {};
    return dropNotice(dropVerb(list->isSmart(), isTasksList(*list)), task->title(), list->title());
}

QString SidebarViewModel::dropTask(const QString &taskId, const QString &listId)
{
    return _controller ? sidebar::moveTaskWithNotice(*_controller, taskId, listId) : QString();
}

bool SidebarViewModel::canDropListOnFolder(const QString &listId, const QString &folderId) const
{
    if (!_controller || !_controller->folderById(folderId))
        return false;
    const std::optional<TodoList> list = _controller->listById(listId);
    // folderId() is optional, and an empty optional differs from any string, so a top-level list
    // passes. A list already in this folder is refused.
    return list && !list->isSmart() && list->folderId() != folderId;
}

bool SidebarViewModel::dropListOnFolder(const QString &listId, const QString &folderId)
{
    // Repeats the hover check, since the list or folder may have changed in the meantime; it also
    // ensures that _controller is set below.
    if (!canDropListOnFolder(listId, folderId))
        return false;
    _controller->moveListToFolder(listId, folderId);
    return true;
}

bool SidebarViewModel::listSitsInFolder(const QString &listId) const
{
    if (!_controller)
        return false;
    const std::optional<TodoList> list = _controller->listById(listId);
    return list && !list->isSmart() && list->folderId().has_value();
}

bool SidebarViewModel::dropListOnTopLevel(const QString &listId)
{
    if (!listSitsInFolder(listId))
        return false;
    // An empty optional means no folder, that is the top level. listSitsInFolder has already ruled
    // out a missing controller.
    _controller->moveListToFolder(listId, std::optional<QString>());
    return true;
}

QString SidebarViewModel::deleteListMessage(const QString &listId) const
{
    if (!_controller)
        return {};
    const std::optional<TodoList> list = _controller->listById(listId);
    if (!list || list->isSmart())
        return {};
    return sidebar::deleteListMessage(list->title(), _controller->taskCountInList(listId));
}

QString SidebarViewModel::deleteFolderMessage(const QString &folderId) const
{
    if (!_controller)
        return {};
    const std::optional<TodoFolder> folder = _controller->folderById(folderId);
    if (!folder)
        return {};
    return sidebar::deleteFolderMessage(folder->title(), _controller->listCountInFolder(folderId),
                                        _controller->taskCountInFolder(folderId));
}

bool SidebarViewModel::deleteList(const QString &listId)
{
    // The message doubles as the permission test: it has text exactly when the controller is set
    // and the id names a custom list.
    if (deleteListMessage(listId).isEmpty())
        return false;
    _controller->deleteList(listId);
    return true;
}

bool SidebarViewModel::deleteFolder(const QString &folderId)
{
    if (!_controller || !_controller->folderById(folderId))
        return false;
    _controller->deleteFolder(folderId);
    return true;
}

QVariantList SidebarViewModel::folderChoices() const
{
    // The empty folderId marks the top level; createList turns it back into no folder.
    QVariantList choices {QVariantMap {{u"folderId"_s, QString()}, {u"title"_s, u"None (top level)"_s}}};
    if (_controller) {
        for (const TodoFolder &folder : _controller->folders())
            choices.append(QVariantMap {{u"folderId"_s, folder.id()}, {u"title"_s, folder.title()}});
    }
    return choices;
}

bool SidebarViewModel::createList(const QString &name, const QString &folderId)
{
    // Trimmed before the test, so a name of spaces is refused and " Work " is created as "Work".
    const QString trimmed = name.trimmed();
    if (!_controller || trimmed.isEmpty())
        return false;
    _controller->createList(trimmed, folderId.isEmpty() ? std::optional<QString>() : folderId);
    return true;
}

bool SidebarViewModel::createFolder(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (!_controller || trimmed.isEmpty())
        return false;
    _controller->createFolder(trimmed);
    return true;
}

bool SidebarViewModel::commitFolderRename(const QString &folderId, const QString &text)
{
    if (!_controller)
        return false;
    const std::optional<TodoFolder> folder = _controller->folderById(folderId);
    const QString trimmed = text.trimmed();
    // An unchanged title is refused too, so closing the editor without an edit sends no rename: "
    // Work " on a folder titled "Work" returns false.
    if (!folder || trimmed.isEmpty() || trimmed == folder->title())
        return false;
    _controller->renameFolder(folderId, trimmed);
    return true;
}

QString SidebarViewModel::folderTitle(const QString &folderId) const
{
    const std::optional<TodoFolder> folder = _controller ? _controller->folderById(folderId) : std::nullopt;
    return folder ? folder->title() : QString();
}

bool SidebarViewModel::isFolderExpanded(const QString &folderId) const
{
    const std::optional<TodoFolder> folder = _controller ? _controller->folderById(folderId) : std::nullopt;
    return folder && folder->isExpanded();
}
