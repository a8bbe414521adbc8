import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velkin

/** A tappable row of the detail pane (My Day, reminder, due date): icon and label, in the active colour when set, with an optional clear cross. */
ItemDelegate {
    id: root

    property string glyph
    property string label
    property bool active: false
    property color activeColor
    property bool clearable: false

    signal tapped()
    signal cleared()

    readonly property color contentColor: active ? activeColor : AppTheme.withAlphaFraction(AppTheme.onSurface, 0.72)

    padding: 12
    background: Rectangle {
        radius: 10
        color: root.hovered ? AppTheme.withAlphaFraction(AppTheme.onSurface, 0.05) : "transparent"
    }
    contentItem: RowLayout {
        spacing: 12
        Label { Accessible.ignored: true; textFormat: Text.PlainText; text: root.glyph; font.family: Icons.family; font.pixelSize: 19; color: root.contentColor }
        Label {
            textFormat: Text.PlainText
            objectName: "actionLabel"
            Layout.fillWidth: true
            text: root.label
            font.pixelSize: 14
            font.weight: root.active ? Font.DemiBold : Font.Normal
            color: root.contentColor
            // A long reminder label takes a second line rather than losing its time. No elide: a
            // laid-out label with one would be cut at the one-line height it was first given.
            wrapMode: Text.Wrap
        }
        ToolButton {
            objectName: "clearButton"
            visible: root.clearable
            implicitWidth: 28
            implicitHeight: 28
            padding: 0
            text: "close"
            font.family: Icons.family
            font.capitalization: Font.MixedCase
            font.pixelSize: 16
            Accessible.name: "Clear"
            onClicked: root.cleared()
        }
    }
    onClicked: root.tapped()
}
