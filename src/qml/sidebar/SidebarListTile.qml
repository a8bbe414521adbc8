import QtQuick
import QtQuick.Controls
import Velkin

/** One list row of the sidebar: accent bar, icon, title, hover actions and the count badge.
    A custom list can be dragged (desktop); a row given acceptsTasks takes dropped tasks. */
Item {
    id: root

    required property string listId
    required property string title
    required property string icon
    required property color accentColor
    required property int incompleteCount
    required property bool selected
    required property bool isCustom
    required property string dropBadge
    property bool isMobileHub: false
    property bool enableDragAndDrop: false
    // A delete button is offered (custom lists only).
    property bool canDelete: false
    // Dragged tasks may be dropped here (the panel gives this only with drag-and-drop on).
    property bool acceptsTasks: false
    // The sidebar's view model, for the drop test.
    property SidebarViewModel viewModel: null
    // The row Tab stops at in the sidebar (the selected list); the arrows reach the others.
    property bool tabStop: false

    // Read by the panel, the shell and the focus ring: a list row with the keyboard focus.
    readonly property string keyboardListId: root.listId
    readonly property bool keyboardFocusRing: true
    readonly property bool sidebarRow: true

    readonly property bool draggable: root.enableDragAndDrop && root.isCustom
    readonly property bool taskOver: taskDrop.acceptedTaskId !== ""
    readonly property bool dragging: mouseArea.drag.active
    readonly property bool _isHovering: hover.hovered

    readonly property string taskKey: "application/x-velkin-task"
    readonly property string listKey: "application/x-velkin-list"

    signal tapped(string listId)
    signal deleteRequested(string listId)
    signal dragStarted(string listId)
    signal dragEnded()
    signal taskDropped(string taskId, string listId)
    // Arrow, Home and End keys: the panel moves the focus to another row.
    signal keyMove(int key)
    // Right-click, the Menu key or Shift+F10: the panel opens the list's actions.
    signal menuRequested(string listId, Item row, real x, real y)

    objectName: "list_" + root.listId
    implicitHeight: root.isMobileHub ? 46 : 40
    implicitWidth: 240
    opacity: root.dragging ? 0.32 : 1

    activeFocusOnTab: root.tabStop
    Accessible.role: Accessible.ListItem
    Accessible.name: AccessibleNames.listRow(root.title, root.incompleteCount)
    Accessible.description: root.isCustom ? "List" : "Smart list"
    Accessible.selectable: true
    Accessible.selected: root.selected
    Accessible.focusable: true
    Accessible.focused: root.activeFocus
    Accessible.onPressAction: root.tapped(root.listId)

    Keys.onPressed: event => {
        switch (event.key) {
        case Qt.Key_Up:
        case Qt.Key_Down:
        case Qt.Key_Home:
        case Qt.Key_End:
            root.keyMove(event.key);
            break;
        case Qt.Key_Return:
        case Qt.Key_Enter:
        case Qt.Key_Space:
            root.tapped(root.listId);
            break;
        case Qt.Key_Delete:
            if (!root.canDelete)
                return;
            root.deleteRequested(root.listId);
            break;
        case Qt.Key_Menu:
            root.menuRequested(root.listId, root, 12, root.height);
            break;
        case Qt.Key_F10:
            if (!(event.modifiers & Qt.ShiftModifier))
                return;
            root.menuRequested(root.listId, root, 12, root.height);
            break;
        default:
            return;
        }
        event.accepted = true;
    }

    Rectangle {
        id: background

        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        radius: 8
        color: root.taskOver ? AppTheme.withAlphaFraction(root.accentColor, 0.16)
             : root.selected ? AppTheme.withAlphaFraction(AppTheme.dark ? "white" : "black", AppTheme.dark ? 0.09 : 0.06)
             : root._isHovering ? AppTheme.withAlphaFraction(AppTheme.onSurface, AppTheme.hoverStateOpacity)
             : "transparent"
        border.width: root.taskOver ? 1.5 : 0
        border.color: root.accentColor

        Behavior on color {
            ColorAnimation { duration: 140 }
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => root.menuRequested(root.listId, root, eventPoint.position.x, eventPoint.position.y)
    }

    HoverHandler {
        id: hover

        enabled: root.canDelete
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
    }

    MouseArea {
        id: mouseArea

        property point pressPoint

        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        cursorShape: root.draggable && drag.active ? Qt.ClosedHandCursor : Qt.PointingHandCursor
        drag.target: root.draggable ? dragCardLoader.item as Item : null
        drag.threshold: 6
        // A row that can be dragged keeps its press; the sidebar scrolls with the wheel.
        preventStealing: root.draggable

        onPressed: mouse => {
            pressPoint = Qt.point(mouse.x, mouse.y);
            if (root.draggable) {
                dragCardLoader.active = true;
                const dragCard = dragCardLoader.item;
                const origin = root.mapToItem(dragCard.parent, 0, 0);
                dragCard.x = origin.x;
                dragCard.y = origin.y;
                dragCard.Drag.hotSpot.x = mouse.x;
                dragCard.Drag.hotSpot.y = mouse.y;
            }
        }
        onClicked: root.tapped(root.listId)
        onReleased: {
            const dragCard = dragCardLoader.item;
            if (dragCard && dragCard.Drag.active)
                dragCard.Drag.drop();
        }
        onCanceled: {
            const dragCard = dragCardLoader.item;
            if (dragCard && dragCard.Drag.active)
                dragCard.Drag.cancel();
        }
        drag.onActiveChanged: {
            if (drag.active)
                root.dragStarted(root.listId);
            else
                root.dragEnded();
        }
    }

    // Accent bar
    Rectangle {
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 3
        height: root.selected || root.taskOver ? 18 : 0
        radius: 1.5
        color: root.accentColor

        Behavior on height {
            NumberAnimation { duration: 150 }
        }
    }

    Row {
        id: content

        anchors.left: parent.left
        anchors.leftMargin: 18
        anchors.right: trailing.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        IconGlyph {
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            size: 20
            color: root.accentColor
        }

        Label {
            id: titleLabel

            textFormat: Text.PlainText
            objectName: "list_title_" + root.listId
            anchors.verticalCenter: parent.verticalCenter
            width: content.width - 32
            text: root.title
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: root.isMobileHub ? 15 : 14
            font.weight: root.selected || root.taskOver ? Font.DemiBold : Font.Normal
            color: root.taskOver ? root.accentColor : AppTheme.onSurface
        }
    }

    Row {
        id: trailing

        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        // The badge, the drag handle and the delete button are built the first time they show.
        // They read the row's ids through their context: Qt 6.4's Loader refuses bound components.
        // qmllint disable unqualified
        BuiltWhenShown {
            shown: root.taskOver
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Rectangle {
                objectName: "list_drop_badge_" + root.listId
                width: badgeLabel.implicitWidth + 14
                height: 20
                radius: 10
                color: root.accentColor

                Label {
                    id: badgeLabel

                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: root.dropBadge
                    color: "white"
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
            }
        }

        BuiltWhenShown {
            shown: !root.taskOver && root.draggable && root._isHovering
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: IconGlyph {
                name: "drag_indicator"
                size: 16
                color: AppTheme.onSurfaceVariant
            }
        }

        BuiltWhenShown {
            shown: !root.taskOver && root.canDelete && (root._isHovering || root.isMobileHub)
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: IconButton {
                id: deleteButton

                objectName: "delete_list_btn_" + root.listId
                implicitWidth: 28
                implicitHeight: 28
                background: Rectangle {
                    radius: 14
                    color: deleteButton.hovered ? AppTheme.withAlphaFraction(AppTheme.danger, 0.12) : "transparent"
                }
                iconName: "delete_outline"
                iconSize: 17
                iconColor: AppTheme.danger
                tip: "Delete list"
                onClicked: root.deleteRequested(root.listId)
            }
        }
        // qmllint enable unqualified

        Rectangle {
            objectName: "list_count_" + root.listId
            visible: !root.taskOver && root.incompleteCount > 0
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(22, countLabel.implicitWidth + 12)
            height: 20
            radius: 10
            color: AppTheme.withAlphaFraction(AppTheme.onSurface, 0.08)

            Label {
                id: countLabel

                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: root.incompleteCount
                font.pixelSize: 12
                color: AppTheme.onSurfaceVariant
            }
        }

        BuiltWhenShown {
            shown: root.isMobileHub
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: IconGlyph {
                name: "chevron_right"
                size: 20
                color: AppTheme.onSurfaceVariant
            }
        }
    }

    DropArea {
        id: taskDrop

        property string acceptedTaskId: ""

        anchors.fill: parent
        enabled: root.acceptsTasks
        keys: [root.taskKey]

        onEntered: drag => {
            const taskId = !root.viewModel ? "" : root.viewModel.dragPayloadId(drag, root.taskKey);
            const ok = taskId !== "" && root.viewModel.canDropTask(taskId, root.listId);
            drag.accepted = ok;
            acceptedTaskId = ok ? taskId : "";
        }
        onExited: acceptedTaskId = ""
        onDropped: drop => {
            const taskId = acceptedTaskId;
            acceptedTaskId = "";
            if (taskId === "") {
                drop.accepted = false;
                return;
            }
            drop.acceptProposedAction();
            root.taskDropped(taskId, root.listId);
        }
        onEnabledChanged: if (!enabled) acceptedTaskId = ""
    }

    // The floating card that follows the pointer while the list is dragged. Built at the first
    // press of a row that can be dragged: most rows never are. It reads the row's ids through its
    // context: Qt 6.4's Loader refuses bound components.
    // qmllint disable unqualified
    Loader {
        id: dragCardLoader

        active: false
        // Above the sidebar's rows, in the window's own layer, while the row stays in place.
        parent: root.Window.contentItem ? root.Window.contentItem : root
        z: 1000

        sourceComponent: Item {
            id: dragCard

            readonly property string listId: root.listId

            width: 224
            height: 40
            visible: Drag.active

            Drag.active: mouseArea.drag.active
            Drag.keys: [root.listKey]
            Drag.mimeData: ({ "application/x-velkin-list": root.listId })
            Drag.supportedActions: Qt.MoveAction
            Drag.proposedAction: Qt.MoveAction
            Drag.source: dragCard

            Rectangle {
                anchors.fill: parent
                radius: 10
                color: AppTheme.surface
                border.width: 1
                border.color: AppTheme.withAlphaFraction(AppTheme.primary, 0.55)

                Rectangle {
                    // A soft drop shadow under the raised card.
                    z: -1
                    anchors.fill: parent
                    anchors.topMargin: 3
                    anchors.leftMargin: 1
                    anchors.rightMargin: -1
                    anchors.bottomMargin: -4
                    radius: 11
                    color: AppTheme.withAlphaFraction(AppTheme.shadow, 0.18)
                }

                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8

                    IconGlyph {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "drag_indicator"
                        size: 16
                        color: AppTheme.onSurfaceVariant
                    }
                    IconGlyph {
                        anchors.verticalCenter: parent.verticalCenter
                        name: root.icon
                        size: 18
                        color: root.accentColor
                    }
                    Label {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        width: 224 - 20 - 16 - 18 - 16
                        text: root.title
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: AppTheme.onSurface
                    }
                }
            }
        }
    }
    // qmllint enable unqualified
}
