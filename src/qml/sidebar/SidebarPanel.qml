pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velkin

/** The navigation column of the home screen: profile, sync status, theme toggle, status banner,
    search, the smart lists, the top-level lists, the folders and the footer actions. */
Pane {
    id: root

    property bool isMobileHub: false
    property bool enableDragAndDrop: false
    // The custom list being dragged ("" when none); shows the move-out-of-folder zone.
    property string _draggingListId: ""
    // The list or folder whose actions menu is open.
    property string _menuListId: ""
    property string _menuFolderId: ""
    // Durations of the folder animations (tests set them to 0).
    property int animationDuration: 180

    readonly property SidebarViewModel viewModel: sidebarModel
    readonly property bool _showMoveOutZone: root.enableDragAndDrop && root._draggingListId !== ""
                                             && sidebarModel.listSitsInFolder(root._draggingListId)

    // The list row Tab stops at: the selected list, or My Day when no row shows as selected.
    readonly property string _tabStopListId: !root.isMobileHub && !TodoController.isSearching
                                             ? TodoController.selectedListId : "smart_my_day"

    signal listSelected(string listId)
    signal openSettings()
    // A list's rename was asked for from its actions; the task list pane renames in its header.
    signal renameListRequested(string listId)
    // Escape left the search field: the keyboard user goes on in the task list.
    signal searchLeft()

    function focusSearch(): void {
        searchField.forceActiveFocus(Qt.ShortcutFocusReason);
        searchField.selectAll();
    }

    function openNewListDialog(): void {
        createListDialog.get().openDialog();
    }

    // What the sync button does, when it can be pressed.
    function syncNow(): void {
        sidebarModel.triggerSyncAction();
    }

    // The list and folder rows in the order they are shown, skipping hidden ones.
    function _keyboardRows(): var {
        const rows = [];
        const walk = item => {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i];
                if (!child.visible || child.height <= 0)
                    continue;
                if (child.sidebarRow === true)
                    rows.push(child);
                walk(child);
            }
        };
        walk(sections);
        return rows;
    }

    // Arrow keys move to the next or previous row, Home and End to the first and last; the list
    // reached is chosen at once (on the phone hub, which opens a list, only Enter chooses).
    function _moveRowFocus(from: Item, key: int): void {
        const rows = root._keyboardRows();
        if (rows.length === 0)
            return;
        const at = rows.indexOf(from);
        let next = at;
        if (key === Qt.Key_Home)
            next = 0;
        else if (key === Qt.Key_End)
            next = rows.length - 1;
        else if (key === Qt.Key_Up)
            next = Math.max(0, at - 1);
        else if (key === Qt.Key_Down)
            next = Math.min(rows.length - 1, at + 1);
        const row = rows[next];
        row.forceActiveFocus();
        root._scrollIntoView(row);
        if (!root.isMobileHub && row.keyboardListId !== undefined)
            root.listSelected(row.keyboardListId);
    }

    function _scrollIntoView(row: Item): void {
        const top = row.mapToItem(sections, 0, 0).y;
        if (top < scroller.contentY)
            scroller.contentY = top;
        else if (top + row.height > scroller.contentY + scroller.height)
            scroller.contentY = top + row.height - scroller.height;
    }

    function _openListMenu(listId: string, row: Item, x: real, y: real): void {
        if (sidebarModel.deleteListMessage(listId) === "")
            return;  // smart lists have no actions
        root._menuListId = listId;
        listMenu.get().openFor(row, [
            { key: "move", text: "Move to folder…", enabled: keyboard.listDestinations(listId).length > 0 },
            { key: "rename", text: "Rename" },
            { key: "delete", text: "Delete" }
        ], x, y);
    }

    function _openFolderMenu(folderId: string, row: Item, x: real, y: real): void {
        root._menuFolderId = folderId;
        folderMenu.get().openFor(row, [
            { key: "rename", text: "Rename" },
            { key: "delete", text: "Delete" }
        ], x, y);
    }

    function _listMenuChosen(listId: string, key: string): void {
        const row = listMenu.get().handOff();
        if (key === "move") {
            const destinations = keyboard.listDestinations(listId);
            root._menuListId = listId;
            folderChoiceMenu.get().openFor(row, destinations.map(d => ({ key: d.folderId, text: d.title })));
        } else if (key === "rename") {
            root.listSelected(listId);
            root.renameListRequested(listId);
        } else if (key === "delete") {
            if (row)
                row.forceActiveFocus();
            root._confirmDeleteList(listId);
        }
    }

    function _folderMenuChosen(folderId: string, key: string): void {
        const row = folderMenu.get().handOff();
        if (key === "rename") {
            if (row)
                row.forceActiveFocus();
            const section = root._folderSection(folderId);
            if (section)
                section.startRename();
        } else if (key === "delete") {
            if (row)
                row.forceActiveFocus();
            root._confirmDeleteFolder(folderId);
        }
    }

    // After a move the row stands elsewhere; the focus goes with it.
    function _focusListRow(listId: string): void {
        const rows = root._keyboardRows();
        for (const row of rows) {
            if (row.keyboardListId === listId) {
                row.forceActiveFocus();
                root._scrollIntoView(row);
                return;
            }
        }
    }

    function _folderSection(folderId: string): Item {
        for (let i = 0; i < sections.children.length; ++i) {
            const child = sections.children[i];
            if (child.folderId === folderId && child.startRename !== undefined)
                return child;
        }
        return null;
    }



    function _handleTaskDroppedOnList(taskId: string, listId: string): void {
        const text = sidebarModel.dropTask(taskId, listId);
        if (text !== "")
            notice.get().show(text, 2000);
    }

    function _confirmDeleteList(listId: string): void {
        const message = sidebarModel.deleteListMessage(listId);
        if (message === "")
            return;
        deleteListDialog.get().ask("Delete list", message, () => sidebarModel.deleteList(listId));
    }

    function _confirmDeleteFolder(folderId: string): void {
        const message = sidebarModel.deleteFolderMessage(folderId);
        if (message === "")
            return;
        deleteFolderDialog.get().ask("Delete folder", message, () => sidebarModel.deleteFolder(folderId));
    }

    function _moveListToFolder(listId: string, folderId: string): void {
        sidebarModel.dropListOnFolder(listId, folderId);
        root._draggingListId = "";
    }

    function _moveListToTopLevel(listId: string): void {
        sidebarModel.dropListOnTopLevel(listId);
        root._draggingListId = "";
    }

    objectName: "sidebar_panel"
    padding: 0
    implicitWidth: 300
    background: Rectangle {
        color: AppTheme.surface
    }

    onEnableDragAndDropChanged: if (!root.enableDragAndDrop) root._draggingListId = ""

    KeyboardCommands {
        id: keyboard

        controller: TodoController
    }

    SidebarViewModel {
        id: sidebarModel

        controller: TodoController
        isMobileHub: root.isMobileHub
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // --- Header: profile, sync status, theme ------------------------------------------
        SidebarHeader {
            Layout.fillWidth: true
            Layout.leftMargin: 6
            Layout.rightMargin: 6
            Layout.topMargin: 10
            Layout.bottomMargin: 6
            viewModel: sidebarModel
            onOpenSettings: root.openSettings()
        }

        // --- Status banner ------------------------------------------------------------------
        SidebarStatusBanner {
            objectName: "offline_status_banner"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 8
            visible: sidebarModel.bannerKind === SidebarViewModel.OfflineBanner
            tint: sidebarModel.offlineColor
            icon: sidebarModel.bannerIcon
            text: sidebarModel.bannerText
            linkText: sidebarModel.bannerLinkText
            linkEnabled: sidebarModel.bannerLinkEnabled
            onLinkActivated: sidebarModel.triggerBannerAction()
        }

        SidebarStatusBanner {
            objectName: "reauth_status_banner"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 8
            visible: sidebarModel.bannerKind === SidebarViewModel.ReauthBanner
            tint: AppTheme.danger
            icon: sidebarModel.bannerIcon
            text: sidebarModel.bannerText
            linkText: sidebarModel.bannerLinkText
            linkEnabled: sidebarModel.bannerLinkEnabled
            onLinkActivated: sidebarModel.triggerBannerAction()
        }

        SidebarStatusBanner {
            objectName: "sync_message_banner"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 8
            visible: sidebarModel.bannerKind === SidebarViewModel.MessageBanner
            plain: true
            tint: AppTheme.danger
            text: sidebarModel.bannerText
        }

        // --- Search -----------------------------------------------------------------------
        SidebarSearchField {
            id: searchField

            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 8
            Layout.preferredHeight: 38
            viewModel: sidebarModel
            onListOpened: listId => root.listSelected(listId)
            onSearchLeft: root.searchLeft()
        }

        // --- Lists and folders --------------------------------------------------------------
        Flickable {
            id: scroller

            objectName: "sidebar_scroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: sections.implicitHeight
            boundsBehavior: Flickable.StopAtBounds

            ScrollBar.vertical: ScrollBar {
                id: sidebarScrollBar
            }

            // While the lists scroll, the bar has a column of its own: it never covers the counts.
            Column {
                id: sections

                width: scroller.width - (sidebarScrollBar.size < 1 ? sidebarScrollBar.width : 0)

                Repeater {
                    model: sidebarModel.smartLists

                    delegate: SidebarListTile {
                        id: smartTile

                        width: sections.width
                        isMobileHub: root.isMobileHub
                        enableDragAndDrop: root.enableDragAndDrop
                        acceptsTasks: root.enableDragAndDrop
                        viewModel: sidebarModel
                        tabStop: root._tabStopListId === smartTile.listId
                        onKeyMove: key => root._moveRowFocus(smartTile, key)
                        onTapped: listId => root.listSelected(listId)
                        onTaskDropped: (taskId, listId) => Qt.callLater(root._handleTaskDroppedOnList, taskId, listId)
                    }
                }

                Item {
                    width: sections.width
                    height: 13

                    Rectangle {
                        anchors.centerIn: parent
                        width: parent.width - 32
                        height: 1
                        color: AppTheme.divider
                    }
                }

                Repeater {
                    model: sidebarModel.topLevelLists

                    delegate: SidebarListTile {
                        id: listTile

                        width: sections.width
                        isMobileHub: root.isMobileHub
                        enableDragAndDrop: root.enableDragAndDrop
                        canDelete: true
                        tabStop: root._tabStopListId === listTile.listId
                        onKeyMove: key => root._moveRowFocus(listTile, key)
                        onMenuRequested: (listId, row, x, y) => root._openListMenu(listId, row, x, y)
                        acceptsTasks: root.enableDragAndDrop
                        viewModel: sidebarModel
                        onTapped: listId => root.listSelected(listId)
                        onDeleteRequested: listId => root._confirmDeleteList(listId)
                        onDragStarted: listId => root._draggingListId = listId
                        onDragEnded: root._draggingListId = ""
                        onTaskDropped: (taskId, listId) => Qt.callLater(root._handleTaskDroppedOnList, taskId, listId)
                    }
                }

                MoveOutOfFolderDropZone {
                    width: sections.width
                    visible: root._showMoveOutZone
                    height: visible ? implicitHeight : 0
                    viewModel: sidebarModel
                    onListDropped: listId => Qt.callLater(root._moveListToTopLevel, listId)
                }

                Repeater {
                    model: sidebarModel.folders

                    delegate: SidebarFolderSection {
                        width: sections.width
                        viewModel: sidebarModel
                        isMobileHub: root.isMobileHub
                        enableDragAndDrop: root.enableDragAndDrop
                        draggingListId: root._draggingListId
                        animationDuration: root.animationDuration
                        onListSelected: listId => root.listSelected(listId)
                        onDeleteListRequested: listId => root._confirmDeleteList(listId)
                        onDeleteFolderRequested: folderId => root._confirmDeleteFolder(folderId)
                        onListDragStarted: listId => root._draggingListId = listId
                        onListDragEnded: root._draggingListId = ""
                        onTaskDroppedOnList: (taskId, listId) => Qt.callLater(root._handleTaskDroppedOnList, taskId, listId)
                        onListDropped: (listId, folderId) => Qt.callLater(root._moveListToFolder, listId, folderId)
                        tabStopListId: root._tabStopListId
                        onKeyMove: (from, key) => root._moveRowFocus(from, key)
                        onListMenuRequested: (listId, row, x, y) => root._openListMenu(listId, row, x, y)
                        onFolderMenuRequested: (folderId, row, x, y) => root._openFolderMenu(folderId, row, x, y)
                    }
                }

                Item {
                    width: sections.width
                    height: 16
                }
            }
        }

        // --- Footer -----------------------------------------------------------------------
        SidebarFooter {
            Layout.fillWidth: true
            onNewListRequested: createListDialog.get().openDialog()
            onNewFolderRequested: createFolderDialog.get().openDialog()
            onPrivacyPolicyRequested: privacyDialog.get().open()
        }
    }

    // Dialogs, menus and the notice are read from their files and built when first wanted.
    LazyPopup {
        id: createListDialog

        source: Qt.resolvedUrl("CreateListDialog.qml")
        properties: ({ viewModel: sidebarModel })
        onBuilt: dialog => dialog["created"].connect(() => root.listSelected(TodoController.selectedListId)) // qmllint disable type
    }

    LazyPopup {
        id: createFolderDialog

        source: Qt.resolvedUrl("CreateFolderDialog.qml")
        properties: ({ viewModel: sidebarModel })
    }

    LazyPopup {
        id: deleteListDialog

        source: Qt.resolvedUrl("SidebarConfirmDialog.qml")
        properties: ({ objectName: "delete_list_dialog" })
    }

    LazyPopup {
        id: deleteFolderDialog

        source: Qt.resolvedUrl("SidebarConfirmDialog.qml")
        properties: ({ objectName: "delete_folder_dialog" })
    }

    LazyPopup {
        id: privacyDialog

        source: Qt.resolvedUrl("../shell/PrivacyPolicyDialog.qml")
    }

    LazyPopup {
        id: listMenu

        source: Qt.resolvedUrl("../components/KeyboardActionMenu.qml")
        properties: ({ objectName: "list_actions_menu" })
        onBuilt: menu => menu["chosen"].connect(key => root._listMenuChosen(root._menuListId, key)) // qmllint disable type
    }

    LazyPopup {
        id: folderMenu

        source: Qt.resolvedUrl("../components/KeyboardActionMenu.qml")
        properties: ({ objectName: "folder_actions_menu" })
        onBuilt: menu => menu["chosen"].connect(key => root._folderMenuChosen(root._menuFolderId, key)) // qmllint disable type
    }

    // "Move to folder…": the folders a drop would take the list into, and the top level.
    LazyPopup {
        id: folderChoiceMenu

        source: Qt.resolvedUrl("../components/KeyboardActionMenu.qml")
        properties: ({ objectName: "move_to_folder_menu" })
        onBuilt: menu => menu["chosen"].connect(folderId => { // qmllint disable type
            const movedId = root._menuListId;
            if (keyboard.moveList(movedId, folderId))
                Qt.callLater(root._focusListRow, movedId);
        })
    }

    LazyPopup {
        id: notice

        source: Qt.resolvedUrl("SidebarNotice.qml")
        properties: ({ objectName: "sidebar_drop_notice" })
    }
}
