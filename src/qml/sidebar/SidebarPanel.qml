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

    function _syncSearchField(): void {
        if (searchField.text !== TodoController.searchQuery)
            searchField.text = TodoController.searchQuery;
    }

    objectName: "sidebar_panel"
    padding: 0
    implicitWidth: 300
    background: Rectangle {
        color: AppTheme.surface
    }

    onEnableDragAndDropChanged: if (!root.enableDragAndDrop) root._draggingListId = ""
    Component.onCompleted: root._syncSearchField()

    SidebarViewModel {
        id: sidebarModel

        controller: TodoController
        isMobileHub: root.isMobileHub
    }

    Connections {
        target: TodoController

        function onChanged() {
            root._syncSearchField();
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // --- Header: profile, sync status, theme ------------------------------------------
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 6
            Layout.rightMargin: 6
            Layout.topMargin: 10
            Layout.bottomMargin: 6
            spacing: 2

            ItemDelegate {
                id: profileButton

                objectName: "sidebar_profile_button"
                Layout.fillWidth: true
                Layout.preferredHeight: 52
                leftPadding: 6
                rightPadding: 4
                ToolTip.visible: hovered
                ToolTip.delay: 500
                ToolTip.text: "User settings"
                Accessible.name: "User settings"
                background: Rectangle {
                    radius: 10
                    color: profileButton.hovered ? AppTheme.withAlphaFraction(AppTheme.onSurface, AppTheme.hoverStateOpacity)
                                                 : "transparent"
                }
                onClicked: root.openSettings()

                contentItem: RowLayout {
                    spacing: 8

                    Rectangle {
                        Layout.preferredWidth: 32
                        Layout.preferredHeight: 32
                        radius: 16
                        color: AppTheme.primaryContainer

                        Label {
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            text: TodoController.profileInitials
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: AppTheme.onPrimaryContainer
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            // Its own width up to what the arrow leaves free; cut only when longer.
                            Label {
                                textFormat: Text.PlainText
                                objectName: "sidebar_profile_name"
                                Layout.maximumWidth: parent.width - 18
                                text: TodoController.profileName
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                                color: AppTheme.onSurface
                            }
                            IconGlyph {
                                Layout.preferredWidth: 16
                                name: "keyboard_arrow_down"
                                size: 16
                                color: AppTheme.onSurfaceVariant
                            }
                            Item { Layout.fillWidth: true }
                        }

                        Label {
                            textFormat: Text.PlainText
                            objectName: "sidebar_profile_email"
                            Layout.fillWidth: true
                            text: TodoController.profileEmail
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: 12
                            color: AppTheme.onSurfaceVariant
                        }
                    }
                }
            }

            ToolButton {
                id: syncButton

                objectName: "sidebar_sync_status_button"
                visible: sidebarModel.syncButtonVisible
                enabled: sidebarModel.syncEnabled
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                padding: 0
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.text: sidebarModel.syncTooltip
                Accessible.name: sidebarModel.syncTooltip
                onClicked: sidebarModel.triggerSyncAction()

                contentItem: Item {
                    BusyIndicator {
                        objectName: "sidebar_sync_spinner"
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        padding: 0
                        visible: sidebarModel.syncBusy
                        running: visible
                    }

                    IconGlyph {
                        id: syncIcon

                        anchors.centerIn: parent
                        visible: !sidebarModel.syncBusy
                        name: sidebarModel.syncIcon
                        size: 20
                        color: sidebarModel.syncIconColor.valid ? sidebarModel.syncIconColor : AppTheme.onSurfaceVariant
                    }

                    Rectangle {
                        objectName: "sidebar_sync_pending_dot"
                        visible: sidebarModel.syncShowsPendingDot
                        x: syncIcon.x + syncIcon.width - 5
                        y: syncIcon.y - 3
                        width: 8
                        height: 8
                        radius: 4
                        color: sidebarModel.pendingDotColor
                    }
                }
            }

            IconButton {
                objectName: "sidebar_theme_toggle"
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                iconName: sidebarModel.themeToggleIcon
                tip: sidebarModel.themeToggleTooltip
                onClicked: TodoController.toggleDarkMode()
            }
        }

        // --- Status banner ------------------------------------------------------------------
        SidebarStatusBanner {
            objectName: "offline_status_banner"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 8
            visible: sidebarModel.bannerKind === "offline"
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
            visible: sidebarModel.bannerKind === "reauth"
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
            visible: sidebarModel.bannerKind === "message"
            plain: true
            tint: AppTheme.danger
            text: sidebarModel.bannerText
        }

        // --- Search -----------------------------------------------------------------------
        TextField {
            id: searchField

            objectName: "sidebar_search_field"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 8
            Layout.preferredHeight: 38
            topPadding: 0
            bottomPadding: 0
            leftPadding: 12
            rightPadding: 38
            verticalAlignment: TextInput.AlignVCenter
            placeholderText: "Search tasks & lists"
            placeholderTextColor: AppTheme.withAlphaFraction(AppTheme.onSurfaceVariant, 0.8)
            color: AppTheme.onSurface
            font.pixelSize: 14
            selectByMouse: true
            background: Rectangle {
                radius: AppTheme.inputRadius
                color: AppTheme.inputFill
                border.width: searchField.activeFocus ? AppTheme.inputFocusBorderWidth : AppTheme.inputBorderWidth
                border.color: searchField.activeFocus ? AppTheme.inputFocusBorder : AppTheme.inputBorder
            }
            onTextEdited: TodoController.setSearchQuery(searchField.text)
            onAccepted: {
                if (sidebarModel.searchSubmitOpensList())
                    root.listSelected(TodoController.selectedListId);
            }

            IconGlyph {
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                visible: searchField.text.length === 0
                name: "search"
                size: 18
                color: AppTheme.onSurfaceVariant
            }

            IconButton {
                objectName: "sidebar_search_clear_btn"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                visible: searchField.text.length > 0
                implicitWidth: 30
                implicitHeight: 30
                Accessible.name: "Clear search"
                iconName: "close"
                iconSize: 16
                onClicked: {
                    searchField.text = "";
                    TodoController.setSearchQuery("");
                }
            }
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
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: AppTheme.divider
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            spacing: 2

            ItemDelegate {
                id: newListButton

                objectName: "sidebar_new_list_btn"
                Layout.fillWidth: true
                Layout.preferredHeight: 44
                leftPadding: 10
                background: Rectangle {
                    radius: 8
                    color: newListButton.hovered ? AppTheme.withAlphaFraction(AppTheme.primary, AppTheme.hoverStateOpacity)
                                                 : "transparent"
                }
                contentItem: RowLayout {
                    spacing: 10

                    IconGlyph {
                        name: "add"
                        size: 20
                        color: AppTheme.primary
                    }
                    Label {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: "New list"
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: AppTheme.primary
                    }
                }
                onClicked: createListDialog.get().openDialog()
            }

            IconButton {
                objectName: "sidebar_new_folder_btn"
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                iconName: "create_new_folder"
                tip: "Create new folder"
                onClicked: createFolderDialog.get().openDialog()
            }

            IconButton {
                objectName: "sidebar_privacy_btn"
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                iconName: "privacy_tip"
                tip: "Privacy Policy"
                onClicked: privacyDialog.get().open()
            }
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
