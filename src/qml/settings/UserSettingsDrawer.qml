pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velkin

/** The settings drawer: the signed-in profile with its sync state, log out (or leave the demo),
    send feedback, and delete the account. The shell declares it and calls open(). */
Drawer {
    id: root

    readonly property SettingsDrawerViewModel viewModel: drawerModel

    function _handleLogOut(): void {
        if (drawerModel.logOutNeedsWarning) {
            logOutDialog.get().ask("Log out with unsynced changes?", drawerModel.logOutWarningText, () => root._logOut());
            return;
        }
        root._logOut();
    }

    function _logOut(): void {
        root.close();
        TodoController.requestSignOut();
    }

    function _handleSendFeedback(): void {
        root.close();
        const text = drawerModel.sendFeedback();
        if (text !== "")
            feedbackNotice.show(text, 4000);
    }

    function _handleDeleteAccount(): void {
        if (drawerModel.signedIn)
            deleteDialog.get().openDialog();
    }

    objectName: "user_settings_drawer"
    edge: Qt.LeftEdge
    width: 304
    height: parent ? parent.height : 0
    padding: 0

    background: Rectangle {
        color: AppTheme.surface
    }

    SettingsDrawerViewModel {
        id: drawerModel

        controller: TodoController
    }

    ColumnLayout {
        anchors.fill: parent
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
                onClicked: root.close()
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

                        readonly property color statusColor: drawerModel.statusColor.valid ? drawerModel.statusColor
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
                            text: drawerModel.statusText
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: parent.statusColor
                        }
                    }
                    Label {
                        objectName: "settings_reminder_status_text"
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: drawerModel.reminderStatusText
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        color: drawerModel.offlineColor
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
                    iconName: drawerModel.accountIcon
                    title: drawerModel.accountTitle
                    subtitle: drawerModel.accountSubtitle
                    onClicked: root._handleLogOut()
                }

                SettingsEntry {
                    objectName: "settings_feedback_tile"
                    Layout.fillWidth: true
                    iconName: "mail_outline"
                    title: "Send feedback"
                    subtitle: drawerModel.feedbackAddress
                    onClicked: root._handleSendFeedback()
                }

                SettingsBackupSection {
                    Layout.fillWidth: true
                    confirmDialog: restoreDialog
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
                    enabled: drawerModel.signedIn
                    iconName: "delete_forever"
                    iconColor: drawerModel.signedIn ? AppTheme.danger : AppTheme.withAlphaFraction(AppTheme.danger, 0.40)
                    title: "Delete my account"
                    titleColor: drawerModel.signedIn ? AppTheme.danger : AppTheme.withAlphaFraction(AppTheme.danger, 0.45)
                    subtitle: drawerModel.deleteSubtitle
                    onClicked: root._handleDeleteAccount()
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
            text: drawerModel.footerText
            font.pixelSize: 12
            color: AppTheme.onSurfaceVariant
        }
    }

    LazyPopup {
        id: logOutDialog

        SidebarConfirmDialog {

            objectName: "logout_warning_dialog"
            confirmText: "Log out anyway"
        }
    }

    LazyPopup {
        id: restoreDialog

        SidebarConfirmDialog {
            objectName: "restore_backup_dialog"
            confirmText: "Restore"
        }
    }

    LazyPopup {
        id: deleteDialog

        DeleteAccountDialog {

            viewModel: drawerModel
        }
    }

    SidebarNotice {
        id: feedbackNotice

        objectName: "settings_feedback_notice"
        noticeWidth: 420
    }
}
