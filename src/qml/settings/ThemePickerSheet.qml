pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velkin

/** The bottom sheet in which the user picks the active list's scenic theme. It follows the
    controller, so it always shows the active list's current theme; a tap on a tile changes it and
    the sheet stays open. Open it with open(). */
Drawer {
    id: root

    objectName: "theme_picker_sheet"
    edge: Qt.BottomEdge
    dragMargin: 0
    modal: true

    Overlay.modal: Rectangle {
        color: AppTheme.withAlphaFraction(AppTheme.scrim, 0.4)
    }
    width: parent ? parent.width : 0
    height: Math.min(sheetContent.implicitHeight + topPadding + bottomPadding,
                     parent ? parent.height : sheetContent.implicitHeight)
    topPadding: 20
    bottomPadding: 24
    leftPadding: 20
    rightPadding: 20

    background: Rectangle {
        color: AppTheme.surface
        radius: 16

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    ShellState {
        id: shell
    }

    ColumnLayout {
        id: sheetContent

        anchors.fill: parent
        spacing: 6

        Label {
            textFormat: Text.PlainText
            objectName: "theme_picker_heading"
            Layout.fillWidth: true
            text: shell.themePickerHeading
            font.bold: true
            font.pixelSize: 18
            elide: Text.ElideRight
            color: AppTheme.onSurface
        }

        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: "Customize each list with its own scenic backdrop and accent."
            font.pixelSize: 13
            color: AppTheme.onSurfaceVariant
            wrapMode: Text.Wrap
        }

        Flow {
            Layout.fillWidth: true
            Layout.topMargin: 12
            spacing: 14

            Repeater {
                model: shell.scenicThemeCount()

                delegate: Item {
                    id: tile

                    required property int index
                    readonly property bool selected: shell.activeListThemeId === tile.index

                    objectName: "theme_tile_" + shell.scenicThemeName(tile.index)
                    width: 74
                    height: tileColumn.implicitHeight

                    Column {
                        id: tileColumn

                        width: parent.width
                        spacing: 5

                        ScenicThemeThumbnail {
                            anchors.horizontalCenter: parent.horizontalCenter
                            themeId: tile.index
                            selected: tile.selected
                        }

                        Label {
                            textFormat: Text.PlainText
                            width: parent.width
                            text: AppTheme.scenicThemeLabel(tile.index)
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: 12
                            font.weight: tile.selected ? Font.Bold : Font.Medium
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            color: AppTheme.onSurface
                        }
                    }

                    TapHandler {
                        onTapped: TodoController.updateActiveListThemeByName(shell.scenicThemeName(tile.index))
                    }
                }
            }
        }
    }
}
