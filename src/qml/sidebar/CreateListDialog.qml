pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velkin

/** "New List": a name and a folder (or the top level). Create refuses a blank name and keeps the
    dialog open; Cancel, Escape or a tap outside create nothing. */
Dialog {
    id: root

    required property SidebarViewModel viewModel
    // Folder choices fixed when the dialog opens: {folderId, title}, "None (top level)" first.
    property var _choices: []

    signal created()

    function openDialog(): void {
        root._choices = root.viewModel.folderChoices();
        nameField.text = "";
        folderBox.currentIndex = 0;
        root.open();
    }

    function _submit(): void {
        const choice = root._choices[folderBox.currentIndex];
        const folderId = choice ? choice.folderId : "";
        if (!root.viewModel.createList(nameField.text, folderId))
            return;
        root.close();
        root.created();
    }

    objectName: "create_list_dialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: "New List"
    width: Math.min(360 + leftPadding + rightPadding, (parent ? parent.width : 420) - 32)

    onOpened: nameField.forceActiveFocus()

    ColumnLayout {
        width: parent.width
        spacing: 6

        Label {
            textFormat: Text.PlainText
            text: "List name"
            font.pixelSize: 12
            color: AppTheme.onSurfaceVariant
        }

        TextField {
            id: nameField

            objectName: "create_list_name_field"
            Layout.fillWidth: true
            placeholderText: "e.g. Weekend Errands"
            Accessible.name: "List name"
            selectByMouse: true
            onAccepted: root._submit()
        }

        ComboBox {
            id: folderBox

            objectName: "create_list_folder_box"
            Layout.fillWidth: true
            Layout.topMargin: 10
            model: root._choices
            textRole: "title"
            delegate: ItemDelegate {
                id: folderItem

                required property var modelData
                required property int index

                width: folderBox.width
                text: modelData.title
                highlighted: folderBox.highlightedIndex === index
                contentItem: Label {
                    textFormat: Text.PlainText
                    text: folderItem.text
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    background: Rectangle {
        radius: 16
        color: AppTheme.surface
    }

    footer: SidebarDialogButtons {
        confirmText: "Create"
        cancelObjectName: "create_list_cancel_btn"
        confirmObjectName: "create_list_create_btn"
        onCancelClicked: root.reject()
        onConfirmClicked: root._submit()
    }
}
