import QtQuick
import QtQuick.Controls
import Velkin

/** The strip shown while a list that sits in a folder is dragged: dropping the list here moves
    it to the top level. */
Item {
    id: root

    required property SidebarViewModel viewModel
    readonly property bool listOver: drop.acceptedListId !== ""
    readonly property string listKey: "application/x-velkin-list"

    signal listDropped(string listId)

    objectName: "move_out_of_folder_drop_zone"
    implicitWidth: 240
    implicitHeight: 48

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        radius: 10
        color: AppTheme.withAlphaFraction(AppTheme.primary, root.listOver ? 0.16 : 0.06)
        border.width: root.listOver ? 1.5 : 1
        border.color: AppTheme.withAlphaFraction(AppTheme.primary, root.listOver ? 0.85 : 0.38)

        Behavior on color {
            ColorAnimation { duration: 140 }
        }

        Row {
            anchors.centerIn: parent
            spacing: 8

            IconGlyph {
                anchors.verticalCenter: parent.verticalCenter
                name: "drive_file_move"
                size: 18
                color: AppTheme.primary
            }
            Label {
                textFormat: Text.PlainText
                objectName: "move_out_of_folder_text"
                anchors.verticalCenter: parent.verticalCenter
                text: root.listOver ? "Release to move to top level" : "Drop here to move out of folder"
                font.pixelSize: 13
                font.weight: root.listOver ? Font.DemiBold : Font.Normal
                color: AppTheme.primary
            }
        }
    }

    DropArea {
        id: drop

        property string acceptedListId: ""

        anchors.fill: parent
        keys: [root.listKey]

        onEntered: drag => {
            const listId = root.viewModel.dragPayloadId(drag, root.listKey);
            const ok = listId !== "" && root.viewModel.listSitsInFolder(listId);
            drag.accepted = ok;
            acceptedListId = ok ? listId : "";
        }
        onExited: acceptedListId = ""
        onDropped: event => {
            const listId = acceptedListId;
            acceptedListId = "";
            if (listId === "") {
                event.accepted = false;
                return;
            }
            event.acceptProposedAction();
            root.listDropped(listId);
        }
    }
}
