import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import Velkin

/** The list pane's "Sort & options" menu: the sort orders (the current one checked) and, for a
    custom list outside a search, "Delete list". */
Menu {
    id: root

    required property TaskListPaneState paneState
    required property TaskColors colors

    signal deleteListChosen()

    objectName: "sortMenu"

    MenuItem {
        text: "SORT BY"
        enabled: false
        font.pixelSize: 11
        font.bold: true
    }
    TaskSortMenuItem { entry: root.paneState.sortEntries[0]; onChosen: value => root.paneState.chooseSortOption(value) }
    TaskSortMenuItem { entry: root.paneState.sortEntries[1]; onChosen: value => root.paneState.chooseSortOption(value) }
    TaskSortMenuItem { entry: root.paneState.sortEntries[2]; onChosen: value => root.paneState.chooseSortOption(value) }
    TaskSortMenuItem { entry: root.paneState.sortEntries[3]; onChosen: value => root.paneState.chooseSortOption(value) }
    TaskSortMenuItem { entry: root.paneState.sortEntries[4]; onChosen: value => root.paneState.chooseSortOption(value) }
    MenuSeparator { visible: root.paneState.showDeleteListEntry; height: visible ? implicitHeight : 0 }
    MenuItem {
        objectName: "deleteListEntry"
        visible: root.paneState.showDeleteListEntry
        height: visible ? implicitHeight : 0
        text: "Delete list"
        M.Material.foreground: root.colors.overdue
        leftPadding: 44
        indicator: Label {
            textFormat: Text.PlainText
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            text: "delete_outline"
            font.family: Icons.family
            Accessible.ignored: true
            font.pixelSize: 18
            color: root.colors.overdue
        }
        onTriggered: root.deleteListChosen()
    }
}
