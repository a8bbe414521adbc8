// What the sidebar shows, computed from the controller: the rows of smart lists, top-level lists
// and folder sections (list models updated by id), the sync status button, the status banner,
// the drop rules with their notices, the delete confirmations and the create dialogs' checks.
// It follows the controller's change signals; the panel binds to it and only lays out.
#pragma once

#include "models/todo_folder.h"
#include "models/todo_list.h"
#include "models/todo_task.h"
#include "qml/app/controller_binding.h"
#include "sidebar_folder_model.h"
#include "sidebar_list_model.h"
#include "sidebar_texts.h"

#include <QColor>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantList>

#include <optional>

class TodoController;

namespace sidebar {
// Moves the task into the list the way a drop on the list's row does; the notice to show, or ""
// when the move was refused.
QString moveTaskWithNotice(TodoController &controller, const QString &taskId, const QString &listId);
} // namespace sidebar

class SidebarViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TodoController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(bool isMobileHub READ isMobileHub WRITE setIsMobileHub NOTIFY isMobileHubChanged)
    Q_PROPERTY(SidebarListModel *smartLists READ smartLists CONSTANT)
    Q_PROPERTY(SidebarListModel *topLevelLists READ topLevelLists CONSTANT)
    Q_PROPERTY(SidebarFolderModel *folders READ folders CONSTANT)

    // Sync status button
    Q_PROPERTY(bool syncButtonVisible READ syncButtonVisible NOTIFY changed)
    Q_PROPERTY(SyncState syncState READ syncState NOTIFY changed)
    Q_PROPERTY(QString syncTooltip READ syncTooltip NOTIFY changed)
    Q_PROPERTY(QString syncIcon READ syncIcon NOTIFY changed)
    Q_PROPERTY(QColor syncIconColor READ syncIconColor NOTIFY changed)
    Q_PROPERTY(bool syncBusy READ syncBusy NOTIFY changed)
    Q_PROPERTY(bool syncEnabled READ syncEnabled NOTIFY changed)
    Q_PROPERTY(bool syncShowsPendingDot READ syncShowsPendingDot NOTIFY changed)
    Q_PROPERTY(QColor pendingDotColor READ pendingDotColor CONSTANT)

    // Theme toggle
    Q_PROPERTY(QString themeToggleIcon READ themeToggleIcon NOTIFY changed)
    Q_PROPERTY(QString themeToggleTooltip READ themeToggleTooltip NOTIFY changed)

    // Status banner: which one shows, if any
    Q_PROPERTY(BannerKind bannerKind READ bannerKind NOTIFY changed)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)
    Q_PROPERTY(QString bannerIcon READ bannerIcon NOTIFY changed)
    Q_PROPERTY(QString bannerLinkText READ bannerLinkText NOTIFY changed)
    Q_PROPERTY(bool bannerLinkEnabled READ bannerLinkEnabled NOTIFY changed)
    Q_PROPERTY(QColor offlineColor READ offlineColor CONSTANT)

public:
    // The status banner the sidebar shows.
    enum BannerKind {
        NoBanner,
        // Offline, with the pending count and "Retry".
        OfflineBanner,
        // The session expired, with "Sign in".
        ReauthBanner,
        // A sync or cache message, the text alone.
        MessageBanner,
    };
    Q_ENUM(BannerKind)

    // What the sync status button shows.
    enum SyncState { Syncing, NeedsSignIn, Offline, Pending, Synced };
    Q_ENUM(SyncState)

    explicit SidebarViewModel(QObject *parent = nullptr);

    TodoController *controller() const { return _controller; }
    void setController(TodoController *controller);
    bool isMobileHub() const { return _isMobileHub; }
    void setIsMobileHub(bool isMobileHub);

    SidebarListModel *smartLists() const { return _smartLists; }
    SidebarListModel *topLevelLists() const { return _topLevelLists; }
    SidebarFolderModel *folders() const { return _folders; }

    bool syncButtonVisible() const;
    SyncState syncState() const;
    QString syncTooltip() const { return _sync.tooltip; }
    QString syncIcon() const { return _sync.icon; }
    QColor syncIconColor() const;
    bool syncBusy() const { return _sync.state == sidebar::SyncButtonState::syncing; }
    bool syncEnabled() const { return _sync.enabled; }
    bool syncShowsPendingDot() const { return _sync.showsPendingDot; }
    static QColor pendingDotColor();

    QString themeToggleIcon() const;
    QString themeToggleTooltip() const;

    BannerKind bannerKind() const;
    QString bannerText() const { return _banner.text; }
    QString bannerIcon() const { return _banner.icon; }
    QString bannerLinkText() const { return _banner.linkText; }
    bool bannerLinkEnabled() const { return _banner.linkEnabled; }
    static QColor offlineColor();

    // The sync button's and the banner link's commands. False when disabled or when the
    // controller has no such command.
    Q_INVOKABLE bool triggerSyncAction();
    Q_INVOKABLE bool triggerBannerAction();

    // Enter in the search field: only the mobile hub, and only with a real query, opens the list.
    Q_INVOKABLE bool searchSubmitOpensList() const;

    // The id a drag carries under the typed key ("application/x-velkin-task" or
    // "application/x-velkin-list"): from the drag's data, else from its source's taskId or listId
    // (internal Qt Quick drags carry no data). "" when the drag is not of that kind.
    Q_INVOKABLE static QString dragPayloadId(QObject *dragEvent, const QString &key);

    // Drop rules. Tasks go on lists; custom lists go into folders or out to the top level.
    Q_INVOKABLE bool canDropTask(const QString &taskId, const QString &listId) const;
    // Moves or adds the task; the notice to show, or "" when the drop was refused.
    Q_INVOKABLE QString dropTask(const QString &taskId, const QString &listId);
    Q_INVOKABLE bool canDropListOnFolder(const QString &listId, const QString &folderId) const;
    Q_INVOKABLE bool dropListOnFolder(const QString &listId, const QString &folderId);
    // The list is a custom list inside a folder (it may go to the top level).
    Q_INVOKABLE bool listSitsInFolder(const QString &listId) const;
    Q_INVOKABLE bool dropListOnTopLevel(const QString &listId);

    // Delete confirmations: "" when there is nothing to delete (a smart list, an unknown id).
    Q_INVOKABLE QString deleteListMessage(const QString &listId) const;
    Q_INVOKABLE QString deleteFolderMessage(const QString &folderId) const;
    Q_INVOKABLE bool deleteList(const QString &listId);
    Q_INVOKABLE bool deleteFolder(const QString &folderId);

    // Create dialogs: the folder choices ({folderId, title}, "None (top level)" first) and the
    // submits, refused (false) for a name that is empty after trimming.
    Q_INVOKABLE QVariantList folderChoices() const;
    Q_INVOKABLE bool createList(const QString &name, const QString &folderId);
    Q_INVOKABLE bool createFolder(const QString &name);

    // Inline folder rename: renames when the trimmed text is not empty and differs from the title.
    Q_INVOKABLE bool commitFolderRename(const QString &folderId, const QString &text);
    Q_INVOKABLE QString folderTitle(const QString &folderId) const;
    Q_INVOKABLE bool isFolderExpanded(const QString &folderId) const;

    // Recomputes everything from the controller (called on every change notification).
    void refresh();

Q_SIGNALS:
    void controllerChanged();
    void isMobileHubChanged();
    void changed();

private:
    SidebarListRow _rowFor(const TodoList &list, const QHash<QString, int> &counts, bool showSelection) const;
    bool _run(sidebar::SidebarCommand command);
    sidebar::SyncInputs _syncInputs() const;
    // countsKept: the open-task counts of the rows shown still hold (only the selection changed).
    void _refreshRows(bool showSelection, bool countsKept);

    // What the list rows are worked out from; the workspace lists are held copies, so while they
    // share their data with the controller's nothing in them changed.
    struct RowInputs
    {
        QList<TodoTask> tasks;
        QList<TodoList> lists;
        QList<TodoFolder> folders;
        QString selectedListId;
        bool showSelection = false;
        QDate day;

        bool sameAs(const RowInputs &other) const;
        // The counts depend on the tasks, the lists and the day only.
        bool sameCountsAs(const RowInputs &other) const;
    };
    std::optional<RowInputs> _rowsShown;
    QHash<QString, int> _counts;

    QPointer<TodoController> _controller;
    velkin::ControllerConnection _connection;
    bool _isMobileHub = false;
    SidebarListModel *_smartLists;
    SidebarListModel *_topLevelLists;
    SidebarFolderModel *_folders;
    sidebar::SyncButtonLook _sync;
    sidebar::BannerLook _banner;
    bool _darkMode = false;
    bool _syncButtonVisible = false;
    bool _headerShown = false; // changed() went out once for the current controller
};
