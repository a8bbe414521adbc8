import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The yardstick for the start-up benchmark: a plain Qt Quick Controls window of the app's size and style.
ApplicationWindow {
    width: 1280
    height: 720
    visible: true
    title: "Bare"

    Column {
        anchors.centerIn: parent
        spacing: 12

        Label { text: "Hello" }
        Button { text: "Continue" }
    }
}
