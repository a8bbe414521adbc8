import QtQuick
import QtQuick.Controls
import Velkin

/** One sort entry of the list pane's menu: a check mark and semi-bold text for the current option, a grey sort icon otherwise. */
MenuItem {
    id: root

    // {label, value, checked} from TaskListPaneState.sortEntries.
    property var entry: ({})

    signal chosen(string value)

    objectName: "sort_" + (entry ? entry.value : "")
    text: entry ? entry.label : ""
    font.weight: entry && entry.checked ? Font.DemiBold : Font.Normal
    leftPadding: 44
    indicator: Label {
        textFormat: Text.PlainText
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        text: root.entry && root.entry.checked ? "check" : "sort"
        font.family: Icons.family
        Accessible.ignored: true
        font.pixelSize: 18
        color: root.entry && root.entry.checked ? AppTheme.primary : AppTheme.withAlphaFraction(AppTheme.onSurface, 0.45)
    }
    onTriggered: root.chosen(entry.value)
}
