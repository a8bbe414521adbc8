import QtQuick
import QtQuick.Layouts
import Velkin

/** One bordered, rounded box of the detail pane's body. */
Rectangle {
    id: root

    property TaskColors colors
    default property alias content: inner.data

    Layout.fillWidth: true
    Layout.leftMargin: 12
    Layout.rightMargin: 12
    implicitHeight: inner.childrenRect.height + 12
    radius: 12
    color: colors ? colors.detailBox : "white"
    border.color: colors ? colors.detailBoxBorder : "transparent"

    Item {
        id: inner
        x: 6
        y: 6
        width: root.width - 12
        height: childrenRect.height
    }
}
