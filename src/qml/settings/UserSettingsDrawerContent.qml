pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velkin

/** What the settings drawer shows: the title row, the profile card with the sync state, and the
    entries (log out or leave the demo, feedback, backups, delete the account). */
ColumnLayout {
    id: root

    // Both given by the drawer when it builds the contents.
    property SettingsDrawerViewModel viewModel
    // The LazyPopup that asks before a backup is restored.
    property Item restoreDialog

    signal closeRequested()
    signal logOutRequested()
    signal feedbackRequested()
    signal deleteAccountRequested()

    spacing: 0

    // Title row
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 8
        Layout.topMargin: 12

        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: "Settings"
            font.pixelSize: 20
            font.weight: Font.Bold
            color: AppTheme.onSurface
        }

        IconButton {
            objectName: "settings_close_btn"
            implicitWidth: 40
            implicitHeight: 40
            iconName: "close"
            tip: "Close settings"
            onClicked: root.closeRequested()
        }
    }

    // Profile card
    Rectangle {
        Layout.fillWidth: true
        Layout.margins: 16
        implicitHeight: profileRow.implicitHeight + 28
        radius: 14
        color: AppTheme.withAlphaFraction(AppTheme.primary, 0.07)
        border.width: 1
        border.color: AppTheme.withAlphaFraction(AppTheme.primary, 0.16)

        RowLayout {
            id: profileRow

            anchors.fill: parent
            anchors.margins: 14
            spacing: 12

            Rectangle {
                Layout.preferredWidth: 46
                Layout.preferredHeight: 46
                Layout.alignment: Qt.AlignTop
                radius: 23
                color: AppTheme.primaryContainer

                Label {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: TodoController.profileInitials
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: AppTheme.onPrimaryContainer
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: TodoController.profileName
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    color: AppTheme.onSurface
                }
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: TodoController.profileEmail
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 13
                    color: AppTheme.onSurfaceVariant
                }
                RowLayout {
                    Layout.topMargin: 4
                    spacing: 6

                    readonly property color statusColor: root.viewModel.statusColor.valid ? root.viewModel.statusColor
                                                                                       : AppTheme.onSurfaceVariant

                    Rectangle {
                        Layout.preferredWidth: 7
                        Layout.preferredHeight: 7
                        radius: 3.5
                        color: parent.statusColor
                    }
                    Label {
                        textFormat: Text.PlainText
                        objectName: "settings_status_text"
                        text: root.viewModel.statusText
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: parent.statusColor
                    }
                }
                Label {
                    objectName: "settings_reminder_status_text"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: root.viewModel.reminderStatusText
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: root.viewModel.offlineColor
                }
            }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: AppTheme.divider
    }

    Flickable {
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        contentWidth: width
        contentHeight: entries.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: entries

            width: parent.width
            spacing: 0

            SettingsSectionLabel {
                Layout.leftMargin: 20
                Layout.topMargin: 16
                Layout.bottomMargin: 4
                text: "ACCOUNT & SUPPORT"
                color: AppTheme.onSurfaceVariant
            }

            SettingsEntry {
                objectName: "settings_logout_tile"
                Layout.fillWidth: true
                iconName: root.viewModel.accountIcon
                title: root.viewModel.accountTitle
                subtitle: root.viewModel.accountSubtitle
                onClicked: root.logOutRequested()
            }

            SettingsEntry {
                objectName: "settings_feedback_tile"
                Layout.fillWidth: true
                iconName: "mail_outline"
                title: "Send feedback"
                subtitle: root.viewModel.feedbackAddress
                onClicked: root.feedbackRequested()
            }

            SettingsBackupSection {
                Layout.fillWidth: true
                confirmDialog: root.restoreDialog
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.preferredHeight: 1
                color: AppTheme.divider
            }

            SettingsSectionLabel {
                Layout.leftMargin: 20
                Layout.topMargin: 16
                Layout.bottomMargin: 4
                text: "DANGER ZONE"
                color: AppTheme.danger
            }

            SettingsEntry {
                objectName: "settings_delete_account_tile"
                Layout.fillWidth: true
                enabled: root.viewModel.signedIn
                iconName: "delete_forever"
                iconColor: root.viewModel.signedIn ? AppTheme.danger : AppTheme.withAlphaFraction(AppTheme.danger, 0.40)
                title: "Delete my account"
                titleColor: root.viewModel.signedIn ? AppTheme.danger : AppTheme.withAlphaFraction(AppTheme.danger, 0.45)
                subtitle: root.viewModel.deleteSubtitle
                onClicked: root.deleteAccountRequested()
            }
        }
    }

    Label {
        textFormat: Text.PlainText
        objectName: "settings_footer"
        Layout.fillWidth: true
        Layout.topMargin: 8
        Layout.bottomMargin: 14
        horizontalAlignment: Text.AlignHCenter
        text: root.viewModel.footerText
        font.pixelSize: 12
        color: AppTheme.onSurfaceVariant
    }
}
