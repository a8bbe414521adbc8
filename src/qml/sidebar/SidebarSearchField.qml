import QtQuick
import QtQuick.Controls
import Velkin

/** The sidebar's search field: typing filters the workspace, Enter opens the list the search
    result asks for, and the field follows the query when it changes elsewhere. */
TextField {
    id: root

    required property SidebarViewModel viewModel

    signal listOpened(string listId)
    // Escape left the field: the keyboard user goes on in the task list.
    signal searchLeft()

    function _syncWithQuery(): void {
        if (root.text !== TodoController.searchQuery)
            root.text = TodoController.searchQuery;
    }

    objectName: "sidebar_search_field"
    topPadding: 0
    bottomPadding: 0
    leftPadding: 12
    rightPadding: 38
    verticalAlignment: TextInput.AlignVCenter
    placeholderText: "Search tasks & lists"
    placeholderTextColor: AppTheme.withAlphaFraction(AppTheme.onSurfaceVariant, 0.8)
    color: AppTheme.onSurface
    font.pixelSize: 14
    selectByMouse: true
    background: Rectangle {
        radius: AppTheme.inputRadius
        color: AppTheme.inputFill
        border.width: root.activeFocus ? AppTheme.inputFocusBorderWidth : AppTheme.inputBorderWidth
        border.color: root.activeFocus ? AppTheme.inputFocusBorder : AppTheme.inputBorder
    }
    Accessible.role: Accessible.EditableText
    Accessible.name: "Search tasks & lists"
    onTextEdited: TodoController.setSearchQuery(root.text)
    // Escape clears the search and leaves the field for the task list.
    Keys.onEscapePressed: event => {
        event.accepted = true;
        root.text = "";
        TodoController.setSearchQuery("");
        root.searchLeft();
    }
    onAccepted: {
        if (root.viewModel.searchSubmitOpensList())
            root.listOpened(TodoController.selectedListId);
    }

    IconGlyph {
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        visible: root.text.length === 0
        name: "search"
        size: 18
        color: AppTheme.onSurfaceVariant
    }

    IconButton {
        objectName: "sidebar_search_clear_btn"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        visible: root.text.length > 0
        implicitWidth: 30
        implicitHeight: 30
        Accessible.name: "Clear search"
        iconName: "close"
        iconSize: 16
        onClicked: {
            root.text = "";
            TodoController.setSearchQuery("");
        }
    }

    Component.onCompleted: root._syncWithQuery()

    Connections {
        target: TodoController

        function onChanged() {
            root._syncWithQuery();
        }
    }
}
