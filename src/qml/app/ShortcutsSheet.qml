pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velkin

/** "Keyboard shortcuts": every key the app answers to, with what it does. Opened with F1 or
    Ctrl+/; Escape, Close or a tap outside close it. */
Dialog {
    id: root

    // Kept in step with the Shortcut items of Main.qml and HomeShell.qml and the README's table.
    readonly property var entries: [
        { keys: "Ctrl+N", action: "New task (focus \"Add a task\")" },
        { keys: "Ctrl+Shift+N", action: "New list" },
        { keys: "Ctrl+F", action: "Search (Escape clears and leaves it)" },
        { keys: "Ctrl+1 … Ctrl+4", action: "My Day, Important, Planned, Tasks" },
        { keys: "Ctrl+PgDown / Ctrl+PgUp", action: "Next / previous list" },
        { keys: "Tab / Shift+Tab", action: "Next / previous region or control" },
        { keys: "↑ ↓ Home End", action: "Move within lists, tasks, steps and menus" },
        { keys: "Enter / Escape", action: "Open / close the task's details" },
        { keys: "Ctrl+Enter, Space on a task", action: "Complete the task" },
        { keys: "Ctrl+I", action: "Mark as important or not" },
        { keys: "Ctrl+T", action: "Add to or remove from My Day" },
        { keys: "Delete", action: "Delete the task (or the focused list or folder)" },
        { keys: "F2", action: "Rename the list" },
        { keys: "Menu, Shift+F10", action: "Actions: move to list or folder, rename, delete" },
        { keys: "F5 / Ctrl+R", action: "Sync now" },
        { keys: "Ctrl+Shift+D", action: "Dark mode on or off" },
        { keys: "Ctrl+Q", action: "Quit" },
        { keys: "F1 / Ctrl+/", action: "This list of shortcuts" }
    ]

    objectName: "shortcuts_sheet"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: "Keyboard shortcuts"
    width: Math.min(520, (parent ? parent.width : 560) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : 600) - 32)
    standardButtons: Dialog.Close


    onOpened: table.forceActiveFocus()

    ListView {
        id: table

        objectName: "shortcuts_table"
        anchors.fill: parent
        implicitHeight: contentHeight
        clip: true
        model: root.entries
        keyNavigationEnabled: true
        activeFocusOnTab: true
        boundsBehavior: Flickable.StopAtBounds
        highlightFollowsCurrentItem: false
        Accessible.role: Accessible.Table
        Accessible.name: root.title

        Keys.onPressed: event => {
            if (event.key === Qt.Key_Home) {
                table.currentIndex = 0;
                event.accepted = true;
            } else if (event.key === Qt.Key_End) {
                table.currentIndex = table.count - 1;
                event.accepted = true;
            }
        }

        delegate: RowLayout {
            id: entry

            required property var modelData
            required property int index
            // The row the arrows are on shows the ring while the table has the focus.
            readonly property bool keyboardFocusRing: true

            width: ListView.view.width
            spacing: 16
            focus: ListView.isCurrentItem
            Accessible.role: Accessible.Row
            Accessible.name: entry.modelData.keys + ": " + entry.modelData.action

            Label {
                textFormat: Text.PlainText
                Layout.preferredWidth: 190
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                text: entry.modelData.keys
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                color: AppTheme.onSurface
            }
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: entry.modelData.action
                wrapMode: Text.Wrap
                color: AppTheme.onSurfaceVariant
            }
        }
    }
}
