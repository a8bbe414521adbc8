pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material as M

/** Material's drawer on a plain surface with a soft edge; the modal backdrop darkens what lies
    behind in both themes. */
T.Drawer {
    id: control

    parent: T.Overlay.overlay
    // A drawer takes the keyboard while it is open: Tab walks its controls, Escape closes it.
    focus: true

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    enter: Transition { SmoothedAnimation { velocity: 5 } }
    exit: Transition { SmoothedAnimation { velocity: 5 } }

    background: Rectangle {
        color: control.M.Material.dialogColor

        SurfaceShadow { depth: control.position > 0 ? 6 : 0 }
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
