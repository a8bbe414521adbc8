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
    // Durations of the folder animations (tests set them to 0).
    property int animationDuration: 180

    readonly property SidebarViewModel viewModel: sidebarModel
    readonly property bool _showMoveOutZone: root.enableDragAndDrop && root._draggingListId !== ""
                                             && sidebarModel.listSitsInFolder(root._draggingListId)

    signal listSelected(string listId)
    signal openSettings()

    function _handleTaskDroppedOnList(taskId: string, listId: string): void {
        const text = sidebarModel.dropTask(taskId, listId);
        if (text !== "")
            notice.show(text, 2000);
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
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 8
            Layout.preferredHeight: 38
            viewModel: sidebarModel
            onListOpened: listId => root.listSelected(listId)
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
                        width: sections.width
                        isMobileHub: root.isMobileHub
                        enableDragAndDrop: root.enableDragAndDrop
                        acceptsTasks: root.enableDragAndDrop
                        viewModel: sidebarModel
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
                        width: sections.width
                        isMobileHub: root.isMobileHub
                        enableDragAndDrop: root.enableDragAndDrop
                        canDelete: true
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

    LazyPopup {
        id: createListDialog

        CreateListDialog {

            viewModel: sidebarModel
            onCreated: root.listSelected(TodoController.selectedListId)
        }
    }

    LazyPopup {
        id: createFolderDialog

        CreateFolderDialog {

            viewModel: sidebarModel
        }
    }

    LazyPopup {
        id: deleteListDialog

        SidebarConfirmDialog {

            objectName: "delete_list_dialog"
        }
    }

    LazyPopup {
        id: deleteFolderDialog

        SidebarConfirmDialog {

            objectName: "delete_folder_dialog"
        }
    }

    LazyPopup {
        id: privacyDialog

        PrivacyPolicyDialog {
        }
    }

    SidebarNotice {
        id: notice

        objectName: "sidebar_drop_notice"
    }
}
