import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material as M
import Velkin

/** The floating in-app notice of a reminder that fell due: a bell, "Reminder: " and the title, and
    a "View" action. It stays until the user acts on it or dismisses it. */
Popup {
    id: root

    property string taskId: ""
    property string message: ""
    // A dark notice in both themes, so the white bell always shows.
    readonly property color fill: AppTheme.dark ? AppTheme.surfaceVariant : AppTheme.inverseSurface
    readonly property color ink: AppTheme.dark ? AppTheme.onSurfaceVariant : AppTheme.onInverseSurface

    signal viewRequested(string taskId)

    function show(forTaskId: string, text: string): void {
        root.taskId = forTaskId;
        root.message = text;
        root.open();
    }

    function hide(): void {
        root.close();
    }

    objectName: "reminder_banner"
    parent: Overlay.overlay
    modal: false
    // Above the sheets, so a reminder shows while one is open.
    z: 100
    focus: false
    closePolicy: Popup.CloseOnEscape
    width: Math.min(560, (parent ? parent.width : 600) - 32)
    x: ((parent ? parent.width : 0) - width) / 2
    // Above the list pane's "Add a task" bar (with its chip row), which it must not cover.
    y: (parent ? parent.height : 0) - height - 112
    padding: 0

    background: Rectangle {
        radius: 10
        color: root.fill
    }

    contentItem: RowLayout {
        spacing: 0

        IconGlyph {
            Layout.leftMargin: 16
            name: "notifications"
            size: 19
            color: ShellColors.white
        }

        Label {
            textFormat: Text.PlainText
            objectName: "reminder_banner_text"
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            text: root.message
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: root.ink
        }

        Button {
            objectName: "reminder_banner_view"
            flat: true
            text: "View"
            font.capitalization: Font.MixedCase
            M.Material.foreground: AppTheme.dark ? AppTheme.primary : AppTheme.inversePrimary
            onClicked: {
                const id = root.taskId;
                root.close();
                root.viewRequested(id);
            }
        }

        IconButton {
            objectName: "reminder_banner_dismiss"
            Layout.rightMargin: 4
            Accessible.name: "Dismiss"
            iconName: "close"
            iconSize: 18
            iconColor: root.ink
            onClicked: root.close()
        }
    }
}
