import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import Velkin

/** The compact card that follows the pointer while a task is dragged to a sidebar list. */
Pane {
    id: root

    property string taskId
    property string title
    property bool isCompleted
    property color accentColor
    property TaskColors colors

    width: 264
    padding: 10
    M.Material.elevation: 10
    background: Rectangle {
        radius: 10
        color: root.colors ? root.colors.dragFeedback : "white"
        border.width: 1.4
        border.color: AppTheme.withAlphaFraction(root.accentColor, 0.7)
    }

    Row {
        spacing: 8
        Label {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: "drag_indicator"
            font.family: Icons.family
            Accessible.ignored: true
            font.pixelSize: 18
            color: root.accentColor
        }
        Label {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: root.isCompleted ? "check_circle" : "radio_button_unchecked"
            font.family: Icons.family
            Accessible.ignored: true
            font.pixelSize: 18
            color: root.accentColor
        }
        Column {
            width: 264 - 20 - 18 * 2 - 16
            Label {
                textFormat: Text.PlainText
                width: parent.width
                text: root.title
                maximumLineCount: 1
                font.pixelSize: 14
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                color: AppTheme.onSurface
            }
            Label {
                textFormat: Text.PlainText
                width: parent.width
                text: "Drop on a sidebar list"
                font.pixelSize: 12
                elide: Text.ElideRight
                color: AppTheme.withAlphaFraction(AppTheme.onSurface, 0.62)
            }
        }
    }
}
