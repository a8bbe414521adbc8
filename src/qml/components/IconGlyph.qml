import QtQuick
import Velkin

/** One Material icon, named by its ligature ("check", "dark_mode"), drawn with the embedded font. */
Text {
    id: root

    textFormat: Text.PlainText
    property string name
    property real size: 20

    text: root.name
    font.family: Icons.family
    font.pixelSize: root.size
    color: AppTheme.onSurface
    width: root.size
    height: root.size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
    Accessible.ignored: true
}
