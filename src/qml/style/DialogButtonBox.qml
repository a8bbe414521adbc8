import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material as M

/** Material's dialog button row without a background of its own: it lies on the dialog's. */
T.DialogButtonBox {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    spacing: 8
    padding: 8
    verticalPadding: 2
    alignment: Qt.AlignRight
    // The layout enum lives in Qt's platform dialog helper, which Qt 6.4's linter does not know.
    buttonLayout: T.DialogButtonBox.AndroidLayout // qmllint disable type

    M.Material.foreground: M.Material.accent

    delegate: Button { flat: true }

    contentItem: ListView {
        implicitWidth: contentWidth
        model: control.contentModel
        spacing: control.spacing
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        snapMode: ListView.SnapToItem
    }

    background: Item {
        implicitHeight: control.M.Material.dialogButtonBoxHeight
    }
}
