pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material as M

/** Material's popup on a plain surface with a soft edge; the modal backdrop darkens what lies behind
    in both themes. */
T.Popup {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    padding: 12

    enter: Transition {
        NumberAnimation { property: "scale"; from: 0.9; to: 1.0; easing.type: Easing.OutQuint; duration: 220 }
        NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; easing.type: Easing.OutCubic; duration: 150 }
    }
    exit: Transition {
        NumberAnimation { property: "scale"; from: 1.0; to: 0.9; easing.type: Easing.OutQuint; duration: 220 }
        NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; easing.type: Easing.OutCubic; duration: 150 }
    }

    background: Rectangle {
        radius: 4
        color: control.M.Material.dialogColor

        SurfaceShadow { radius: parent.radius; depth: 6 }
    }

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, control.M.Material.theme === M.Material.Dark ? 0.5 : 0.32)
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
    T.Overlay.modeless: Rectangle {
        color: Qt.rgba(0, 0, 0, control.M.Material.theme === M.Material.Dark ? 0.5 : 0.32)
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
}
