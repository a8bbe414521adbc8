pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velkin

/** The bottom sheet listing every open task not in My Day today; + puts one in My Day and the sheet stays open. */
Drawer {
    id: root

    objectName: "my_day_suggestions_sheet"
    edge: Qt.BottomEdge
    modal: true
    width: parent ? parent.width : 0
    height: Math.min(content.implicitHeight + 40, (parent ? parent.height : 600) * 0.65)
    padding: 20

    // A property rather than a child: qmllint does not see that the model, whose base is a
    // template, is a QObject.
    readonly property TaskSuggestionsModel _suggestions: TaskSuggestionsModel {
        id: suggestions
        controller: root.opened || root.visible ? TodoController : null
    }

    background: Rectangle {
        color: AppTheme.surface
        radius: 16
    }

    // The contents are read from their file and built when the sheet first shows (opened, or
    // dragged up from the window's bottom edge), not with the list pane.
    Loader {
        id: content
        anchors.fill: parent
    }
    onVisibleChanged: {
        if (root.visible && content.status === Loader.Null)
            content.setSource("MyDaySuggestionsList.qml", { suggestions: suggestions })
    }
}
