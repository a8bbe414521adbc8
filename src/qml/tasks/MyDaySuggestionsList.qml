pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import Velkin

/** The My Day suggestions sheet's contents: a heading, and a row per suggested task with + to put it in My Day. */
ColumnLayout {
    id: root

    required property TaskSuggestionsModel suggestions

    spacing: 8

    RowLayout {
        spacing: 8
        Label { Accessible.ignored: true; textFormat: Text.PlainText; text: "lightbulb"; font.family: Icons.family; font.pixelSize: 22; color: AppTheme.primary }
        Label { textFormat: Text.PlainText; text: "Suggestions for My Day"; font.bold: true; font.pixelSize: 17; color: AppTheme.onSurface }
    }
    Label {
        textFormat: Text.PlainText
        text: "Tap + to focus on any of these tasks today."
        font.pixelSize: 13
        color: AppTheme.withAlphaFraction(AppTheme.onSurface, 0.62)
    }
    Label {
        textFormat: Text.PlainText
        objectName: "suggestionsEmpty"
        visible: root.suggestions.count === 0
        Layout.fillWidth: true
        Layout.topMargin: 16
        Layout.bottomMargin: 16
        horizontalAlignment: Text.AlignHCenter
        text: "All open tasks are already in My Day!"
        color: AppTheme.onSurface
    }
    ListView {
        id: list
        objectName: "suggestionsList"
        visible: root.suggestions.count > 0
        Layout.fillWidth: true
        Layout.fillHeight: true
        implicitHeight: contentHeight
        clip: true
        // No highlight: keeps the invisible default one from gliding after the current row.
        highlightFollowsCurrentItem: false
        model: root.suggestions
        delegate: Item {
            id: row
            required property string taskId
            required property string title
            required property string subtitle
            required property int index
            objectName: "suggestion_" + taskId
            width: ListView.view.width
            height: rowLayout.implicitHeight + 16
            Rectangle {
                visible: row.index > 0
                width: parent.width
                height: 1
                color: AppTheme.divider
            }
            RowLayout {
                id: rowLayout
                anchors.fill: parent
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: row.title
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: AppTheme.onSurface
                    }
                    Label {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: row.subtitle
                        font.pixelSize: 12
                        elide: Text.ElideRight
                        color: AppTheme.withAlphaFraction(AppTheme.onSurface, 0.62)
                    }
                }
                RoundButton {
                    objectName: "addToMyDay_" + row.taskId
                    text: "add"
                    font.family: Icons.family
                    font.capitalization: Font.MixedCase
                    font.pixelSize: 20
                    flat: true
                    M.Material.background: AppTheme.withAlphaFraction(AppTheme.primary, 0.12)
                    M.Material.foreground: AppTheme.primary
                    ToolTip.visible: hovered
                    ToolTip.text: "Add to My Day"
                    Accessible.name: "Add to My Day"
                    onClicked: TodoController.toggleTaskMyDay(row.taskId)
                }
            }
        }
    }
}
