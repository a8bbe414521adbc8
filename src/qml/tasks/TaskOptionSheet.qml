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
    focus: true
    // The keyboard starts on the first option; Up and Down move between them.
    onOpened: root.focusOption(0)

    function focusOption(index) {
        const option = options.itemAt(Math.max(0, Math.min(options.count - 1, index)))
        if (option)
            option.forceActiveFocus(Qt.TabFocusReason)
    }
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
            id: options
            model: root.sheet.entries || []
            delegate: ItemDelegate {
                id: option
                required property var modelData
                required property int index
                Accessible.name: option.modelData.detail ? option.modelData.label + ", " + option.modelData.detail
                                                         : option.modelData.label
                Keys.onUpPressed: root.focusOption(option.index - 1)
                Keys.onDownPressed: root.focusOption(option.index + 1)
                objectName: modelData.key
                Layout.fillWidth: true
                contentItem: RowLayout {
                    spacing: 16
                    Label { Accessible.ignored: true; textFormat: Text.PlainText; text: option.modelData.icon; font.family: Icons.family; font.pixelSize: 20; color: AppTheme.withAlphaFraction(AppTheme.onSurface, 0.72) }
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
