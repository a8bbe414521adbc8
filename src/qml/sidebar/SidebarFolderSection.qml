pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velkin

/** One folder of the sidebar: a header (expand/collapse, inline rename, delete) over its lists.
    Custom lists can be dropped into it; a task held over a collapsed header opens it after 400 ms. */
Item {
    id: root

    required property string folderId
    required property string title
    required property bool expanded
    // SidebarListModel of the folder's lists.
    required property var lists
    required property SidebarViewModel viewModel
    property bool isMobileHub: false
    property bool enableDragAndDrop: false
    // The id of the list being dragged in the panel ("" when none), for the drop look.
    property string draggingListId: ""
    // Durations of the expand and tint animations (tests set them to 0).
    property int animationDuration: 180
    // The list row Tab stops at, when it is one of this folder's.
    property string tabStopListId: ""

    property bool _isEditingTitle: false
    readonly property bool _isHovering: headerHover.hovered
    readonly property bool listOver: listDrop.acceptedListId !== ""
    readonly property string taskKey: "application/x-velkin-task"
    readonly property string listKey: "application/x-velkin-list"

    signal listSelected(string listId)
    signal deleteListRequested(string listId)
    signal deleteFolderRequested(string folderId)
    signal listDragStarted(string listId)
    signal listDragEnded()
    signal taskDroppedOnList(string taskId, string listId)
    signal listDropped(string listId, string folderId)
    // Arrow, Home and End keys on the header or a row: the panel moves the focus.
    signal keyMove(Item from, int key)
    // Right-click, the Menu key or Shift+F10 on the header or a row.
    signal folderMenuRequested(string folderId, Item row, real x, real y)
    signal listMenuRequested(string listId, Item row, real x, real y)

    // Starts the inline rename from the keyboard or a menu.
    function startRename(): void {
        if (!root._isEditingTitle)
            root._startEditingTitle();
    }

    function _startEditingTitle(): void {
        root._isEditingTitle = true;
        titleField.text = root.title;
        titleField.selectAll();
        // Qt 6.4's linter takes Qt.callLater for a property, not a method.
        Qt.callLater(() => { // qmllint disable type
            if (root._isEditingTitle)
                titleField.forceActiveFocus();
        });
    }

    function _commitEditingTitle(): void {
        if (!root._isEditingTitle)
            return;
        const text = titleField.text;
        root._isEditingTitle = false;
        if (!root.viewModel.commitFolderRename(root.folderId, text))
            titleField.text = root.title;
    }

    function _commitFromKeys(event: KeyEvent): void {
        event.accepted = true;
        root._commitEditingTitle();
        header.forceActiveFocus();
    }

    function _cancelEditingTitle(): void {
        if (!root._isEditingTitle)
            return;
        root._isEditingTitle = false;
        titleField.text = root.title;
        const hadFocus = titleField.activeFocus;
        titleField.focus = false;
        // Back on the folder's row, where the keyboard user began.
        if (hadFocus)
            header.forceActiveFocus();
    }

    objectName: "folder_" + root.folderId
    implicitWidth: 240
    implicitHeight: column.implicitHeight

    onTitleChanged: if (!root._isEditingTitle) titleField.text = root.title

    Rectangle {
        // The tint and outline while an acceptable list is held over the section.
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        radius: 10
        color: root.listOver ? AppTheme.withAlphaFraction(AppTheme.primary, 0.12) : "transparent"
        border.width: root.listOver ? 1.5 : 0
        border.color: AppTheme.primary

        Behavior on color {
            ColorAnimation { duration: root.animationDuration > 0 ? 140 : 0 }
        }
    }

    Column {
        id: column

        width: parent.width

        Item {
            id: header

            // Read by the panel, the shell and the focus ring: a folder row with the keyboard focus.
            readonly property string keyboardFolderId: root.folderId
            readonly property bool keyboardFocusRing: true
            readonly property bool sidebarRow: true

            objectName: "folder_header_" + root.folderId
            width: parent.width
            height: root.isMobileHub ? 46 : 40
            activeFocusOnTab: false
            Accessible.role: Accessible.ListItem
            Accessible.name: root.title
            Accessible.description: root.expanded ? "Folder, expanded" : "Folder, collapsed"
            Accessible.focusable: true
            Accessible.focused: header.activeFocus
            Accessible.onPressAction: root.viewModel.controller.toggleFolderExpanded(root.folderId)

            Keys.onPressed: event => {
                if (root._isEditingTitle)
                    return;
                switch (event.key) {
                case Qt.Key_Up:
                case Qt.Key_Down:
                case Qt.Key_Home:
                case Qt.Key_End:
                    root.keyMove(header, event.key);
                    break;
                case Qt.Key_Return:
                case Qt.Key_Enter:
                case Qt.Key_Space:
                    root.viewModel.controller.toggleFolderExpanded(root.folderId);
                    break;
                case Qt.Key_Left:
                    if (root.expanded)
                        root.viewModel.controller.toggleFolderExpanded(root.folderId);
                    break;
                case Qt.Key_Right:
                    if (!root.expanded)
                        root.viewModel.controller.toggleFolderExpanded(root.folderId);
                    break;
                case Qt.Key_F2:
                    root._startEditingTitle();
                    break;
                case Qt.Key_Delete:
                    root.deleteFolderRequested(root.folderId);
                    break;
                case Qt.Key_Menu:
                    root.folderMenuRequested(root.folderId, header, 12, header.height);
                    break;
                case Qt.Key_F10:
                    if (!(event.modifiers & Qt.ShiftModifier))
                        return;
                    root.folderMenuRequested(root.folderId, header, 12, header.height);
                    break;
                default:
                    return;
                }
                event.accepted = true;
            }

            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: eventPoint => root.folderMenuRequested(root.folderId, header, eventPoint.position.x,
                                                                 eventPoint.position.y)
            }

            HoverHandler {
                id: headerHover

                acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            }

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton
                onClicked: {
                    if (!root._isEditingTitle)
                        root.viewModel.controller.toggleFolderExpanded(root.folderId);
                }
                // The first click of the pair has toggled the folder already: toggle it back, so
                // a double click only starts the rename (a single click must not wait for a second).
                onDoubleClicked: {
                    if (root._isEditingTitle)
                        return;
                    root.viewModel.controller.toggleFolderExpanded(root.folderId);
                    root._startEditingTitle();
                }
            }

            IconGlyph {
                id: folderIcon

                x: 16
                anchors.verticalCenter: parent.verticalCenter
                name: root.listOver ? "folder_open" : "folder"
                size: 20
                color: root.listOver ? AppTheme.primary : AppTheme.onSurfaceVariant
            }

            Label {
                id: titleLabel

                textFormat: Text.PlainText
                objectName: "folder_title_" + root.folderId
                visible: !root._isEditingTitle
                anchors.left: folderIcon.right
                anchors.leftMargin: 12
                anchors.right: actions.left
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: root.isMobileHub ? 15 : 14
                font.weight: Font.DemiBold
                color: root.listOver ? AppTheme.primary : AppTheme.onSurface
            }

            TextField {
                id: titleField

                objectName: "inline_folder_title_field_" + root.folderId
                visible: root._isEditingTitle
                anchors.left: folderIcon.right
                anchors.leftMargin: 8
                anchors.right: actions.left
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                height: 32
                topPadding: 4
                bottomPadding: 4
                leftPadding: 8
                rightPadding: 8
                text: root.title
                font: titleLabel.font
                selectByMouse: true
                EnterKey.type: Qt.EnterKeyDone
                background: Rectangle {
                    radius: 6
                    color: AppTheme.inputFill
                    border.width: titleField.activeFocus ? AppTheme.inputFocusBorderWidth : AppTheme.inputBorderWidth
                    border.color: titleField.activeFocus ? AppTheme.inputFocusBorder : AppTheme.inputBorder
                }

                onAccepted: root._commitEditingTitle()
                // Enter commits here and goes no further: the header, the field's parent, would
                // take it as a toggle. The keyboard user is back on the folder's row.
                Keys.onReturnPressed: event => root._commitFromKeys(event)
                Keys.onEnterPressed: event => root._commitFromKeys(event)
                onActiveFocusChanged: if (!activeFocus) root._commitEditingTitle()
                Keys.onEscapePressed: event => {
                    event.accepted = true;
                    root._cancelEditingTitle();
                }
            }

            Row {
                id: actions

                anchors.right: arrowButton.left
                anchors.rightMargin: 2
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                Rectangle {
                    objectName: "folder_drop_badge_" + root.folderId
                    visible: root.listOver
                    anchors.verticalCenter: parent.verticalCenter
                    width: dropLabel.implicitWidth + 14
                    height: 20
                    radius: 10
                    color: AppTheme.primary

                    Label {
                        id: dropLabel

                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: "Drop"
                        color: "white"
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                    }
                }

                IconButton {
                    id: renameButton

                    objectName: "rename_folder_btn_" + root.folderId
                    visible: !root.listOver && !root._isEditingTitle && (root._isHovering || root.isMobileHub)
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: 28
                    implicitHeight: 28
                    iconName: "edit"
                    iconSize: 16
                    tip: "Rename folder"
                    onClicked: root._startEditingTitle()
                }

                IconButton {
                    id: deleteButton

                    objectName: "delete_folder_btn_" + root.folderId
                    visible: renameButton.visible
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: 28
                    implicitHeight: 28
                    iconName: "delete_outline"
                    iconSize: 17
                    iconColor: AppTheme.danger
                    tip: "Delete folder"
                    onClicked: root.deleteFolderRequested(root.folderId)
                }
            }

            IconButton {
                id: arrowButton

                objectName: "folder_toggle_btn_" + root.folderId
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 28
                implicitHeight: 28
                Accessible.name: root.expanded ? "Collapse folder" : "Expand folder"
                iconName: root.expanded ? "expand_less" : "expand_more"
                onClicked: {
                    if (!root._isEditingTitle)
                        root.viewModel.controller.toggleFolderExpanded(root.folderId);
                }
            }

            DropArea {
                // A task held over a collapsed header opens the folder; the header takes no drop.
                anchors.fill: parent
                enabled: root.enableDragAndDrop
                keys: [root.taskKey]
                onEntered: autoExpand.taskEntered()
                onExited: autoExpand.taskLeft()
                onDropped: drop => {
                    autoExpand.taskLeft();
                    drop.accepted = false;
                }
                onEnabledChanged: if (!enabled) autoExpand.taskLeft()
            }

            SidebarFolderAutoExpand {
                id: autoExpand

                objectName: "folder_auto_expand_" + root.folderId
                controller: root.viewModel ? root.viewModel.controller : null
                folderId: root.folderId
            }
        }

        Item {
            id: body

            width: parent.width
            height: root.expanded ? listColumn.implicitHeight : 0
            clip: true
            visible: height > 0 || opacity > 0
            opacity: root.expanded ? 1 : 0

            Behavior on height {
                NumberAnimation { duration: root.animationDuration; easing.type: Easing.OutCubic }
            }
            Behavior on opacity {
                NumberAnimation { duration: root.animationDuration }
            }

            Column {
                id: listColumn

                x: 16
                width: parent.width - 16

                Repeater {
                    model: root.lists

                    delegate: SidebarListTile {
                        id: folderTile

                        width: listColumn.width
                        isMobileHub: root.isMobileHub
                        enableDragAndDrop: root.enableDragAndDrop
                        canDelete: true
                        acceptsTasks: root.enableDragAndDrop
                        viewModel: root.viewModel
                        onTapped: listId => root.listSelected(listId)
                        onDeleteRequested: listId => root.deleteListRequested(listId)
                        onDragStarted: listId => root.listDragStarted(listId)
                        onDragEnded: root.listDragEnded()
                        onTaskDropped: (taskId, listId) => root.taskDroppedOnList(taskId, listId)
                        tabStop: root.tabStopListId === folderTile.listId
                        onKeyMove: key => root.keyMove(folderTile, key)
                        onMenuRequested: (listId, row, x, y) => root.listMenuRequested(listId, row, x, y)
                    }
                }
            }
        }
    }

    DropArea {
        id: listDrop

        property string acceptedListId: ""

        anchors.fill: parent
        enabled: root.enableDragAndDrop
        keys: [root.listKey]

        onEntered: drag => {
            const listId = root.viewModel.dragPayloadId(drag, root.listKey);
            const ok = listId !== "" && root.viewModel.canDropListOnFolder(listId, root.folderId);
            drag.accepted = ok;
            acceptedListId = ok ? listId : "";
        }
        onExited: acceptedListId = ""
        onDropped: drop => {
            const listId = acceptedListId;
            acceptedListId = "";
            if (listId === "") {
                drop.accepted = false;
                return;
            }
            drop.acceptProposedAction();
            root.listDropped(listId, root.folderId);
        }
        onEnabledChanged: if (!enabled) acceptedListId = ""
    }
}
