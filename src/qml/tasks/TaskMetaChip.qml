import QtQuick
import QtQuick.Controls
import Velkin

/** A small fact on a task card's meta line: icon and text in one colour, emphasized ones on a tinted background. */
Rectangle {
    id: root

    property string icon
    property string label
    property color chipColor
    property bool emphasized: false

    implicitWidth: row.implicitWidth + (emphasized ? 12 : 0)
    implicitHeight: row.implicitHeight + (emphasized ? 3 : 0)
    radius: 5
    color: emphasized ? AppTheme.withAlphaFraction(chipColor, 0.12) : "transparent"

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 3
        Label {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: root.icon
            font.family: Icons.family
            Accessible.ignored: true
            font.pixelSize: 13
            color: root.chipColor
        }
        Label {
            textFormat: Text.PlainText
            objectName: "chipText"
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            font.pixelSize: 12
            font.weight: root.emphasized ? Font.DemiBold : Font.Medium
            color: root.chipColor
            elide: Text.ElideRight
        }
    }
}
