import QtQuick
import QtQuick.Controls

/** The root window; it hosts the sign-in screen or the home shell. */
ApplicationWindow {
    id: root

    width: 1280
    height: 720
    visible: true
    title: "Velkin"

    Label {
        anchors.centerIn: parent
        text: "Velkin"
        font.pixelSize: 32
    }
}
