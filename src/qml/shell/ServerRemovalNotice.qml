import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velkin

/** "N tasks were removed by the server" with "Restore": shown when a load or a burst of realtime
    deletions removed many tasks at once; Restore brings them back from the copy taken just before. */
Popup {
    id: root

    // The last token acted on (not a binding: the difference is what opens the notice). A notice
    // built after the token moved is given the token it last saw, and opens at once.
    property int seenToken: -1

    function _follow(): void {
        if (TodoController.serverRemovalNoticeToken !== root.seenToken) {
            root.seenToken = TodoController.serverRemovalNoticeToken;
            if (TodoController.serverRemovalNoticeText !== "")
                root.open();
        }
        if (TodoController.serverRemovalNoticeText === "" && root.opened)
            root.close();
    }

    objectName: "server_removal_notice"
    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 24 : 0
    width: Math.min(460, parent ? parent.width - 32 : 460)
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose
    padding: 0
    enter: null
    exit: null

    Component.onCompleted: {
        if (root.seenToken < 0)
            root.seenToken = TodoController.serverRemovalNoticeToken;
        root._follow();
    }

    Connections {
        target: TodoController

        function onChanged(): void {
            root._follow();
        }
    }

    background: Rectangle {
        radius: 10
        color: AppTheme.inverseSurface
    }

    contentItem: RowLayout {
        spacing: 4

        Label {
            textFormat: Text.PlainText
            objectName: "server_removal_notice_text"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            text: TodoController.serverRemovalNoticeText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: AppTheme.onInverseSurface
        }

        Button {
            objectName: "server_removal_restore_btn"
            flat: true
            text: "Restore"
            onClicked: {
                TodoController.requestRestoreServerRemoval();
                root.close();
            }
        }

        IconButton {
            objectName: "server_removal_dismiss_btn"
            Layout.rightMargin: 4
            Accessible.name: "Dismiss"
            iconName: "close"
            iconSize: 18
            iconColor: AppTheme.onInverseSurface
            onClicked: {
                TodoController.dismissServerRemovalNotice();
                root.close();
            }
        }
    }
}
