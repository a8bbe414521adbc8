import QtQuick
import QtQuick.Controls
import Velkin

/** A yes/no question before something is deleted: a title, the message and "Cancel" / a filled
    red confirm button. A tap outside answers no. */
Dialog {
    id: root

    property string message
    property string confirmText: "Delete"
    // Called with no arguments when the user answers yes.
    property var _confirmAction: null

    function ask(title: string, message: string, confirm): void {
        root.title = title;
        root.message = message;
        root._confirmAction = confirm;
        root.open();
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(400 + leftPadding + rightPadding, (parent ? parent.width : 460) - 32)

    onClosed: root._confirmAction = null

    Label {
        textFormat: Text.PlainText
        objectName: root.objectName + "_message"
        width: parent.width
        text: root.message
        maximumLineCount: 8
        elide: Text.ElideRight
        wrapMode: Text.Wrap
        color: AppTheme.onSurface
    }

    background: Rectangle {
        radius: 16
        color: AppTheme.surface
    }

    footer: SidebarDialogButtons {
        confirmText: root.confirmText
        danger: true
        cancelObjectName: root.objectName + "_cancel_btn"
        confirmObjectName: root.objectName + "_confirm_btn"
        onCancelClicked: root.reject()
        onConfirmClicked: {
            const confirm = root._confirmAction;
            root.close();
            if (confirm)
                confirm();
        }
    }
}
