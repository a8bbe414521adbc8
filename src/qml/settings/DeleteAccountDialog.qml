import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velkin

/** "Delete my account": the user retypes the account's e-mail address, then the controller
    purges the cloud data and signs out. A tap outside never closes it. */
Dialog {
    id: root

    required property SettingsDrawerViewModel viewModel
    property bool _isDeleting: false
    property string _errorText: ""
    readonly property bool _offline: TodoController.isOffline
    readonly property bool _emailMatches: root.viewModel.emailMatches(emailField.text)
    readonly property bool _canDelete: !root._isDeleting && !root._offline && root._emailMatches

    function openDialog(): void {
        emailField.text = "";
        root._errorText = "";
        root._isDeleting = false;
        root.open();
    }

    function _finish(succeeded: bool): void {
        if (!root.visible)
            return;
        if (succeeded) {
            root.close();
            return;
        }
        root._isDeleting = false;
        root._errorText = root.viewModel.deletionErrorText();
    }

    function _submitDelete(): void {
        if (root._isDeleting || !root._emailMatches)
            return;
        root._isDeleting = true;
        root._errorText = "";
        TodoController.requestAccountDeletion(emailField.text);
        if (!TodoController.isDeletingAccount)
            root._finish(!TodoController.hasCurrentUser);
        // Otherwise the answer arrives when the controller stops deleting (see Connections).
    }

    objectName: "delete_account_dialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.NoAutoClose
    width: Math.min(420 + leftPadding + rightPadding, (parent ? parent.width : 480) - 32)

    onOpened: emailField.forceActiveFocus()
    onClosed: emailField.text = ""

    Connections {
        target: TodoController

        function onChanged() {
            if (root._isDeleting && !TodoController.isDeletingAccount)
                root._finish(!TodoController.hasCurrentUser);
        }
    }

    header: RowLayout {
        spacing: 10

        Item { Layout.preferredWidth: 14 }
        IconGlyph {
            Layout.topMargin: 20
            name: "warning_amber"
            size: 24
            color: AppTheme.danger
        }
        Label {
            textFormat: Text.PlainText
            Layout.topMargin: 20
            Layout.fillWidth: true
            text: "Delete my account"
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: AppTheme.onSurface
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 12

        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: "This will permanently purge all your tasks, subtasks, notes, custom lists, folders, preferences, and local caches, then log you out across all sessions. This action cannot be undone."
            wrapMode: Text.Wrap
            color: AppTheme.onSurface
        }
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: "To confirm, retype your email address:"
            wrapMode: Text.Wrap
            color: AppTheme.onSurface
        }
        TextEdit {
            objectName: "delete_account_email_label"
            Layout.fillWidth: true
            text: root.viewModel.accountEmail
            readOnly: true
            selectByMouse: true
            wrapMode: Text.Wrap
            font.weight: Font.Bold
            color: AppTheme.danger
            selectionColor: AppTheme.withAlphaFraction(AppTheme.danger, 0.3)
        }
        // The field's label; the field itself shows the address as its hint.
        Label {
            objectName: "delete_account_email_field_label"
            Layout.bottomMargin: -10
            text: "Confirm email address"
            font.pixelSize: 12
            color: emailField.activeFocus ? AppTheme.primary : AppTheme.onSurfaceVariant
        }
        TextField {
            id: emailField

            objectName: "delete_account_email_field"
            Layout.fillWidth: true
            enabled: !root._isDeleting && !root._offline
            placeholderText: root.viewModel.accountEmail
            Accessible.name: "Confirm email address"
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            selectByMouse: true
            onTextEdited: root._errorText = ""
            onAccepted: if (root._canDelete) root._submitDelete()
        }

        Rectangle {
            objectName: "delete_account_offline_note"
            Layout.fillWidth: true
            visible: root._offline
            implicitHeight: offlineRow.implicitHeight + 16
            radius: 8
            color: AppTheme.withAlphaFraction(root.viewModel.offlineColor, 0.12)

            RowLayout {
                id: offlineRow

                anchors.fill: parent
                anchors.margins: 8
                spacing: 8

                IconGlyph {
                    name: "cloud_off"
                    size: 18
                    color: root.viewModel.offlineColor
                }
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: "Connect to the internet to delete your account and cloud data."
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                    color: root.viewModel.offlineColor
                }
            }
        }

        Label {
            textFormat: Text.PlainText
            objectName: "delete_account_error"
            Layout.fillWidth: true
            visible: !root._offline && root._errorText !== ""
            text: root._errorText
            maximumLineCount: 6
            elide: Text.ElideRight
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: AppTheme.danger
        }
    }

    background: Rectangle {
        radius: 16
        color: AppTheme.surface
    }

    footer: SidebarDialogButtons {
        confirmText: "Delete permanently"
        danger: true
        busy: root._isDeleting
        confirmEnabled: root._canDelete
        cancelEnabled: !root._isDeleting
        cancelObjectName: "cancel_delete_account_btn"
        confirmObjectName: "confirm_delete_account_btn"
        onCancelClicked: root.reject()
        onConfirmClicked: root._submitDelete()
    }
}
