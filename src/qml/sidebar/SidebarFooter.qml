import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velkin

/** The foot of the sidebar, under a divider: "New list", "Create new folder" and "Privacy Policy". */
ColumnLayout {
    id: root

    signal newListRequested()
    signal newFolderRequested()
    signal privacyPolicyRequested()

    spacing: 0

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: AppTheme.divider
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        Layout.topMargin: 4
        Layout.bottomMargin: 4
        spacing: 2

        ItemDelegate {
            id: newListButton

            objectName: "sidebar_new_list_btn"
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            leftPadding: 10
            background: Rectangle {
                radius: 8
                color: newListButton.hovered ? AppTheme.withAlphaFraction(AppTheme.primary, AppTheme.hoverStateOpacity)
                                             : "transparent"
            }
            contentItem: RowLayout {
                spacing: 10

                IconGlyph {
                    name: "add"
                    size: 20
                    color: AppTheme.primary
                }
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: "New list"
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: AppTheme.primary
                }
            }
            onClicked: root.newListRequested()
        }

        IconButton {
            objectName: "sidebar_new_folder_btn"
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            iconName: "create_new_folder"
            tip: "Create new folder"
            onClicked: root.newFolderRequested()
        }

        IconButton {
            objectName: "sidebar_privacy_btn"
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            iconName: "privacy_tip"
            tip: "Privacy Policy"
            onClicked: root.privacyPolicyRequested()
        }
    }
}
