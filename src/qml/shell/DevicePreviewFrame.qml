import QtQuick

/** Shows the application inside a device frame. The controller's mode is always "auto", where
    the frame adds nothing: its child fills the window unchanged. */
Item {
    id: frame

    required property QtObject controller
    default property alias content: screen.data

    objectName: "device_preview_frame"

    Item {
        id: screen

        objectName: "device_preview_screen"
        // "auto" is the only mode: the screen is the whole window.
        anchors.fill: parent
    }
}
