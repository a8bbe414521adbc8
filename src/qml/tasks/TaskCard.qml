import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import Velkin

/** One task row of the list pane: completion circle, title, meta chips and importance star; on the desktop layout also a drag source carrying the task id. */
Item {
    id: root

    required property string taskId
    required property string title
    required property bool isCompleted
    required property bool isImportant
    required property string listName
    required property string stepsLabel
    required property string dueLabel
    required property int dueState // TaskListModel.DueState
    required property string reminderLabel
    required property bool hasNote
    required property bool isSelected
    property color accentColor: AppTheme.primary
    property bool enableDragAndDrop: false
    property TaskColors colors

    readonly property color textColor: AppTheme.onSurface
    readonly property color mutedColor: AppTheme.withAlphaFraction(textColor, 0.62)
    readonly property color greyColor: AppTheme.withAlphaFraction(textColor, 0.45)
    readonly property bool hovering: enableDragAndDrop && hover.hovered
    readonly property bool dragging: dragHandler.active

    signal tapped(string taskId)
    signal completionToggled(string taskId)
    signal importanceToggled(string taskId)

    objectName: "task_" + taskId
    implicitHeight: card.implicitHeight
    opacity: dragging ? 0.35 : 1

    HoverHandler {
        id: hover
        enabled: root.enableDragAndDrop
    }

    Rectangle {
        id: card
        anchors.fill: parent
        implicitHeight: Math.max(48, content.implicitHeight + 20)
        radius: 10
        color: root.colors ? AppTheme.withAlphaFraction(root.colors.cardSurface, root.isSelected ? root.colors.selectedCardSurfaceOpacity : root.colors.cardSurfaceOpacity) : "transparent"
        border.width: root.isSelected ? 1.5 : 1
        border.color: root.isSelected ? root.accentColor : (root.colors ? root.colors.cardBorder : "transparent")

        TapHandler {
            objectName: "cardTap"
            onTapped: root.tapped(root.taskId)
        }

        Row {
            id: content
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 10
            anchors.rightMargin: 4
            spacing: 10

            // Its place is kept while hidden, so the text does not move when the pointer arrives.
            Label {
                textFormat: Text.PlainText
                objectName: "dragHandle"
                visible: root.enableDragAndDrop
                opacity: root.hovering ? 1 : 0
                anchors.verticalCenter: parent.verticalCenter
                text: "drag_indicator"
                font.family: Icons.family
                Accessible.ignored: true
                font.pixelSize: 18
                color: AppTheme.withAlphaFraction(root.textColor, 0.35)
            }

            Item {
                id: circleArea
                objectName: "completionCircle"
                width: 30
                height: 30
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.CheckBox
                Accessible.name: root.isCompleted ? "Mark as not completed" : "Mark as completed"
                Accessible.checkable: true
                Accessible.checked: root.isCompleted
                Accessible.onPressAction: root.completionToggled(root.taskId)
                Accessible.onToggleAction: root.completionToggled(root.taskId)
                Rectangle {
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    radius: 11
                    color: root.isCompleted ? root.accentColor : "transparent"
                    border.width: root.isCompleted ? 1.5 : 1.7
                    border.color: root.isCompleted ? root.accentColor : root.greyColor
                    Behavior on color { ColorAnimation { duration: 160 } }
                    Label {
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        visible: root.isCompleted
                        text: "check"
                        font.family: Icons.family
                        Accessible.ignored: true
                        font.pixelSize: 16
                        color: "white"
                    }
                }
                // An item that accepts the press, so the tap never reaches the card's handler.
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.completionToggled(root.taskId)
                }
            }

            Column {
                width: content.width - circleArea.width - star.width - content.spacing * 2 - (root.enableDragAndDrop ? 28 : 0)
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3

                Label {
                    textFormat: Text.PlainText
                    objectName: "taskTitle"
                    width: parent.width
                    text: root.title
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 15
                    font.strikeout: root.isCompleted
                    color: root.isCompleted ? AppTheme.withAlphaFraction(root.textColor, 0.5) : root.textColor
                }

                Flow {
                    width: parent.width
                    spacing: 8
                    Label {
                        textFormat: Text.PlainText
                        text: root.listName
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        font.pixelSize: 12
                        color: root.mutedColor
                    }
                    TaskMetaChip {
                        objectName: "stepsChip"
                        visible: root.stepsLabel !== ""
                        icon: "check_circle_outline"
                        label: root.stepsLabel
                        chipColor: root.mutedColor
                    }
                    TaskMetaChip {
                        objectName: "dueChip"
                        visible: root.dueState !== TaskListModel.NoDueDate
                        icon: root.dueState === TaskListModel.Overdue ? "warning_amber" : "calendar_today"
                        label: root.dueLabel
                        chipColor: root.dueState === TaskListModel.Overdue ? (root.colors ? root.colors.overdue : "red") : root.dueState === TaskListModel.DueToday ? root.accentColor : root.mutedColor
                        emphasized: root.dueState === TaskListModel.Overdue
                    }
                    TaskMetaChip {
                        objectName: "reminderChip"
                        visible: root.reminderLabel !== ""
                        icon: "notifications_none"
                        label: root.reminderLabel
                        chipColor: root.mutedColor
                    }
                    Label {
                        textFormat: Text.PlainText
                        objectName: "noteIcon"
                        visible: root.hasNote
                        text: "sticky_note_2"
                        font.family: Icons.family
                        Accessible.ignored: true
                        font.pixelSize: 13
                        color: root.mutedColor
                    }
                }
            }

            ToolButton {
                id: star
                objectName: "importanceStar"
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                text: root.isImportant ? "star" : "star_border"
                font.family: Icons.family
                font.capitalization: Font.MixedCase
                font.pixelSize: 20
                M.Material.foreground: root.isImportant ? root.accentColor : root.greyColor
                ToolTip.visible: hovered
                ToolTip.text: root.isImportant ? "Remove importance" : "Mark as important"
                Accessible.name: ToolTip.text
                Accessible.checkable: true
                Accessible.checked: root.isImportant
                // The row takes the keys (Ctrl+I marks it); one Tab stop per list, not per star.
                focusPolicy: Qt.NoFocus
                onClicked: root.importanceToggled(root.taskId)
            }
        }
    }

    // The floating card under the pointer while dragging; it lives on the window's content item
    // so it draws above the sidebar. Built when a drag starts: most cards are never dragged, and
    // each card the list builds or rebinds would otherwise carry one.
    DragHandler {
        id: dragHandler
        enabled: root.enableDragAndDrop
        target: null
        property point grabOffset
        onActiveChanged: {
            if (active) {
                grabOffset = root.mapFromItem(null, centroid.scenePressPosition.x, centroid.scenePressPosition.y)
                feedbackLoader.active = true
                const feedback = feedbackLoader.item as TaskDragFeedback
                feedback.parent = root.Window.contentItem
                feedback.x = centroid.scenePosition.x - grabOffset.x
                feedback.y = centroid.scenePosition.y - grabOffset.y
                feedback.Drag.active = true
            } else if (feedbackLoader.item) {
                const feedback = feedbackLoader.item as TaskDragFeedback
                feedback.Drag.drop()
                feedback.Drag.active = false
                feedbackLoader.active = false
            }
        }
        onCentroidChanged: {
            if (active && feedbackLoader.item) {
                feedbackLoader.item.x = centroid.scenePosition.x - grabOffset.x
                feedbackLoader.item.y = centroid.scenePosition.y - grabOffset.y
            }
        }
    }

    // The floating card reads the card's ids through its context: Qt 6.4's Loader refuses bound
    // components (pragma ComponentBehavior: Bound), and without that pragma the linter cannot
    // follow those reads.
    // qmllint disable unqualified
    Loader {
        id: feedbackLoader
        active: false
        sourceComponent: TaskDragFeedback {
            objectName: "taskDragFeedback"
            z: 1000
            taskId: root.taskId
            title: root.title
            isCompleted: root.isCompleted
            accentColor: root.accentColor
            colors: root.colors
            Drag.keys: ["application/x-velkin-task"]
            Drag.mimeData: ({ "application/x-velkin-task": root.taskId })
            Drag.hotSpot.x: dragHandler.grabOffset.x
            Drag.hotSpot.y: dragHandler.grabOffset.y
        }
    }
    // qmllint enable unqualified
}
