import QtQuick

/** A soft edge under a raised surface: two translucent rounded rectangles just outside the item it
    is placed in, drawn before it. Plain rectangles, so every renderer draws them. */
Item {
    id: shadow

    property real radius: 0
    // How far the surface looks raised: 0 draws nothing.
    property real depth: 2

    anchors.fill: parent
    z: -1
    visible: shadow.depth > 0

    Rectangle {
        x: -1
        y: -1 + shadow.depth / 4
        width: parent.width + 2
        height: parent.height + 2
        radius: shadow.radius + 1
        color: Qt.rgba(0, 0, 0, 0.10)
    }
    Rectangle {
        x: -2
        y: -1 + shadow.depth / 2
        width: parent.width + 4
        height: parent.height + 3
        radius: shadow.radius + 2
        color: Qt.rgba(0, 0, 0, 0.06)
    }
}
