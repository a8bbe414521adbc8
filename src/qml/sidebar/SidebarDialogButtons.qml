import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import Velkin

/** The button row of the sidebar's and the drawer's dialogs: a flat "Cancel" and a filled
    confirm button (danger red for destructive actions), right-aligned. */
Item {
    id: root

    property string cancelText: "Cancel"
    property string confirmText
    property bool danger: false
    property bool confirmEnabled: true
    property bool cancelEnabled: true
    // The confirm button shows a small spinner instead of its label.
    property bool busy: false
    property string cancelObjectName
    property string confirmObjectName

    signal cancelClicked()
    signal confirmClicked()

    implicitHeight: 64
    implicitWidth: row.implicitWidth + 40

    RowLayout {
        id: row

        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Button {
            objectName: root.cancelObjectName
            text: root.cancelText
            flat: true
            enabled: root.cancelEnabled
            font.capitalization: Font.MixedCase
            onClicked: root.cancelClicked()
        }

        Button {
            id: confirmButton

            objectName: root.confirmObjectName
            text: root.confirmText
            enabled: root.confirmEnabled
            font.capitalization: Font.MixedCase
            onClicked: root.confirmClicked()

            contentItem: Label {
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                visible: !root.busy
                text: confirmButton.text
                font.weight: Font.DemiBold
                color: root.danger ? "white" : AppTheme.onPrimary
            }
            // Over the label's place while the label is hidden.
            BusyIndicator {
                anchors.centerIn: parent
                width: 20
                height: 20
                padding: 0
                visible: root.busy
                running: visible
                M.Material.accent: "white"
            }
            background: Rectangle {
                implicitWidth: 88
                implicitHeight: 38
                radius: 8
                color: root.danger ? AppTheme.danger : AppTheme.primary
                opacity: confirmButton.enabled || root.busy ? (confirmButton.pressed ? 0.85 : 1) : 0.45
            }
        }
    }
}
