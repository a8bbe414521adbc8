import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velkin

/** The top of the sidebar: the profile button (opens the user settings), the sync status button
    and the theme toggle. */
RowLayout {
    id: root

    required property SidebarViewModel viewModel

    signal openSettings()

    spacing: 2

    ItemDelegate {
        id: profileButton

        objectName: "sidebar_profile_button"
        Layout.fillWidth: true
        Layout.preferredHeight: 52
        leftPadding: 6
        rightPadding: 4
        ToolTip.visible: hovered
        ToolTip.delay: 500
        ToolTip.text: "User settings"
        Accessible.name: "User settings"
        background: Rectangle {
            radius: 10
            color: profileButton.hovered ? AppTheme.withAlphaFraction(AppTheme.onSurface, AppTheme.hoverStateOpacity)
                                         : "transparent"
        }
        onClicked: root.openSettings()

        contentItem: RowLayout {
            spacing: 8

            Rectangle {
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                radius: 16
                color: AppTheme.primaryContainer

                Label {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: TodoController.profileInitials
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: AppTheme.onPrimaryContainer
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    // Its own width up to what the arrow leaves free; cut only when longer.
                    Label {
                        textFormat: Text.PlainText
                        objectName: "sidebar_profile_name"
                        Layout.maximumWidth: parent.width - 18
                        text: TodoController.profileName
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: AppTheme.onSurface
                    }
                    IconGlyph {
                        Layout.preferredWidth: 16
                        name: "keyboard_arrow_down"
                        size: 16
                        color: AppTheme.onSurfaceVariant
                    }
                    Item { Layout.fillWidth: true }
                }

                Label {
                    textFormat: Text.PlainText
                    objectName: "sidebar_profile_email"
                    Layout.fillWidth: true
                    text: TodoController.profileEmail
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 12
                    color: AppTheme.onSurfaceVariant
                }
            }
        }
    }

    ToolButton {
        id: syncButton

        objectName: "sidebar_sync_status_button"
        visible: root.viewModel.syncButtonVisible
        enabled: root.viewModel.syncEnabled
        Layout.preferredWidth: 40
        Layout.preferredHeight: 40
        padding: 0
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.text: root.viewModel.syncTooltip
        Accessible.name: root.viewModel.syncTooltip
        onClicked: root.viewModel.triggerSyncAction()

        contentItem: Item {
            BusyIndicator {
                objectName: "sidebar_sync_spinner"
                anchors.centerIn: parent
                width: 20
                height: 20
                padding: 0
                visible: root.viewModel.syncBusy
                running: visible
                // Turned by a timer at the display's rate: an animation draws as fast as
                // the renderer can where no display paces the frames (software, Xvfb).
                contentItem: IconGlyph {
                    name: "autorenew"
                    size: 20
                    color: AppTheme.onSurfaceVariant

                    Timer {
                        // Qt 6.4's linter reads Screen as the screen type, not its attached one.
                        interval: Math.max(16, Math.round(1000 / Math.max(1, Screen.refreshRate))) // qmllint disable type
                        repeat: true
                        running: root.viewModel.syncBusy
                        onTriggered: parent.rotation = (parent.rotation + 0.36 * interval) % 360
                    }
                }
            }

            IconGlyph {
                anchors.centerIn: parent
                visible: !root.viewModel.syncBusy
                name: root.viewModel.syncIcon
                size: 20
                color: root.viewModel.syncIconColor.valid ? root.viewModel.syncIconColor : AppTheme.onSurfaceVariant
            }

            Rectangle {
                objectName: "sidebar_sync_pending_dot"
                visible: root.viewModel.syncShowsPendingDot
                // At the icon's top right corner (the icon is 20 px, centred).
                x: parent.width / 2 + 5
                y: parent.height / 2 - 13
                width: 8
                height: 8
                radius: 4
                color: root.viewModel.pendingDotColor
            }
        }
    }

    IconButton {
        objectName: "sidebar_theme_toggle"
        Layout.preferredWidth: 40
        Layout.preferredHeight: 40
        iconName: root.viewModel.themeToggleIcon
        tip: root.viewModel.themeToggleTooltip
        onClicked: TodoController.toggleDarkMode()
    }
}
