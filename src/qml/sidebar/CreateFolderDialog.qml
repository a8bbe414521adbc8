import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velkin

/** "New Folder": a name. Create refuses a blank name and keeps the dialog open; Cancel, Escape
    or a tap outside create nothing. */
Dialog {
    id: root

    required property SidebarViewModel viewModel

    function openDialog(): void {
        nameField.text = "";
        root.open();
    }

    function _submit(): void {
        if (!root.viewModel.createFolder(nameField.text))
            return;
        root.close();
    }

    objectName: "create_folder_dialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: "New Folder"
    width: Math.min(360 + leftPadding + rightPadding, (parent ? parent.width : 420) - 32)

    onOpened: nameField.forceActiveFocus()

    ColumnLayout {
        width: parent.width
        spacing: 6

        Label {
            textFormat: Text.PlainText
            text: "Folder name"
            font.pixelSize: 12
            color: AppTheme.onSurfaceVariant
        }

        TextField {
            id: nameField

            objectName: "create_folder_name_field"
            Layout.fillWidth: true
            placeholderText: "e.g. Fitness, Work, Travel"
            Accessible.name: "Folder name"
            selectByMouse: true
            onAccepted: root._submit()
        }
    }

    background: Rectangle {
        radius: 16
        color: AppTheme.surface
    }

    footer: SidebarDialogButtons {
        confirmText: "Create"
        cancelObjectName: "create_folder_cancel_btn"
        confirmObjectName: "create_folder_create_btn"
        onCancelClicked: root.reject()
        onConfirmClicked: root._submit()
    }
}
