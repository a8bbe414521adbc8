pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velkin

/** The drawer's backups: the signed-in user's local copies (a tap asks, then restores one),
    export of the workspace to JSON or iCalendar and import of such files, through a file dialog.
    Hidden in demo mode and while signed out. */
ColumnLayout {
    id: root

    // Asked before a restore: a LazyPopup holding a yes/no dialog with ask(title, message, confirm).
    property var confirmDialog: null

    function _restore(fileName: string): void {
        const confirmText = TodoController.backupConfirmText(fileName);
        if (!root.confirmDialog) {
            TodoController.requestRestoreBackup(fileName);
            return;
        }
        root.confirmDialog.get().ask("Restore this backup?", confirmText,
                               () => TodoController.requestRestoreBackup(fileName));
    }

    // Built by address on the first export or import: naming its type here would load the
    // dialogs module with the drawer, which is built in the background at every start.
    property var _fileDialog: null

    function _pick(action: string): void {
        if (!root._fileDialog)
            root._fileDialog = Qt.createComponent("BackupFileDialog.qml").createObject(root);
        root._fileDialog.pick(action);
    }

    spacing: 0
    visible: TodoController.canUseBackups
    onVisibleChanged: if (visible) TodoController.requestRefreshBackups()
    Component.onCompleted: if (visible) TodoController.requestRefreshBackups()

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
        text: "BACKUPS ON THIS DEVICE"
        color: AppTheme.onSurfaceVariant
    }

    Repeater {
        model: TodoController.backups

        delegate: SettingsEntry {
            required property var modelData
            required property int index

            objectName: "settings_backup_" + index
            Layout.fillWidth: true
            iconName: "restore"
            title: modelData.title
            subtitle: modelData.detail
            onClicked: root._restore(modelData.fileName)
        }
    }

    Label {
        textFormat: Text.PlainText
        objectName: "settings_no_backups"
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 16
        visible: TodoController.backups.length === 0
        text: "No backups yet. A copy is kept every day and before a sync removes many tasks."
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: AppTheme.onSurfaceVariant
    }

    SettingsEntry {
        objectName: "settings_export_json_tile"
        Layout.fillWidth: true
        iconName: "file_download"
        title: "Export to JSON"
        subtitle: "Every folder, list and task"
        onClicked: root._pick("exportJson")
    }

    SettingsEntry {
        objectName: "settings_export_ics_tile"
        Layout.fillWidth: true
        iconName: "event"
        title: "Export to iCalendar"
        subtitle: "Tasks for other calendar and task apps"
        onClicked: root._pick("exportIcs")
    }

    SettingsEntry {
        objectName: "settings_import_tile"
        Layout.fillWidth: true
        iconName: "file_upload"
        title: "Import a JSON export"
        subtitle: "Brings back what is missing here"
        onClicked: root._pick("importJson")
    }

    SettingsEntry {
        objectName: "settings_import_ics_tile"
        Layout.fillWidth: true
        iconName: "playlist_add"
        title: "Import iCalendar tasks"
        subtitle: "Into a new list"
        onClicked: root._pick("importIcs")
    }

    Label {
        textFormat: Text.PlainText
        objectName: "settings_backup_message"
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 16
        Layout.bottomMargin: 4
        visible: text !== ""
        text: TodoController.backupMessage
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
        font.pixelSize: 12
        color: AppTheme.onSurfaceVariant
    }
}
