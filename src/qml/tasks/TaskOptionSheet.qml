pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velkin

/** A bottom sheet of preset options (reminder or due date), built from a sheet map of TaskDetailState; choosing an entry closes the sheet and reports it. */
Drawer {
    id: root

    property var sheet: ({})

    signal chosen(var entry)

    function openFor(sheetMap) {
        root.sheet = sheetMap
        root.open()
    }

    edge: Qt.BottomEdge
    modal: true
    width: parent ? parent.width : 0
    height: column.implicitHeight + 24
    background: Rectangle { color: AppTheme.surface; radius: 16 }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0
        Label {
            textFormat: Text.PlainText
            visible: text !== ""
            Layout.margins: 16
            text: root.sheet.heading || ""
            font.bold: true
            font.pixelSize: 16
            color: AppTheme.onSurface
        }
        Repeater {
            model: root.sheet.entries || []
            delegate: ItemDelegate {
                id: option
                required property var modelData
                objectName: modelData.key
                Layout.fillWidth: true
                contentItem: RowLayout {
                    spacing: 16
                    Label { textFormat: Text.PlainText; text: option.modelData.icon; font.family: Icons.family; font.pixelSize: 20; color: AppTheme.withAlphaFraction(AppTheme.onSurface, 0.72) }
                    Label { textFormat: Text.PlainText; Layout.fillWidth: true; text: option.modelData.label; color: AppTheme.onSurface }
                    Label {
                        textFormat: Text.PlainText
                        visible: text !== ""
                        text: option.modelData.detail
                        font.pixelSize: 12
                        color: AppTheme.withAlphaFraction(AppTheme.onSurface, 0.62)
                    }
                }
                onClicked: {
                    const entry = option.modelData
                    root.close()
                    root.chosen(entry)
                }
            }
        }
    }
}
