import QtQuick
import QtQuick.Controls
import Velkin

/** A square translucent icon button of the list pane's header, with a tooltip. */
AbstractButton {
    id: root

    property string glyph
    property string tip
    // Set while the popup this button opened is on show: the tip would lie over it.
    property bool tipSuppressed: false

    signal tapped()

    implicitWidth: 40
    implicitHeight: 40
    Accessible.role: Accessible.Button
    Accessible.name: tip
    ToolTip.visible: hovered && !tipSuppressed
    ToolTip.text: tip
    ToolTip.delay: 500
    background: Rectangle {
        radius: 10
        color: AppTheme.withAlphaFraction("white", root.hovered ? 0.28 : 0.18)
        border.width: 1
        border.color: AppTheme.withAlphaFraction("white", 0.35)
    }
    contentItem: Label {
        textFormat: Text.PlainText
        text: root.glyph
        font.family: Icons.family
        Accessible.ignored: true
        font.pixelSize: 20
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    onClicked: root.tapped()
}
