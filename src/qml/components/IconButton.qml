import QtQuick
import QtQuick.Controls
import Velkin

/** An icon-only tool button. Its tip shows on hover and is also its accessible name; a button
    without a tip sets Accessible.name itself. */
ToolButton {
    id: root

    property string iconName
    property real iconSize: 20
    property color iconColor: AppTheme.onSurfaceVariant
    property string tip

    padding: 0
    hoverEnabled: true
    Accessible.name: root.tip
    ToolTip.visible: root.tip !== "" && root.hovered
    ToolTip.text: root.tip
    contentItem: IconGlyph {
        name: root.iconName
        size: root.iconSize
        color: root.iconColor
    }
}
