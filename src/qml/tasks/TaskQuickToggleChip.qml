import QtQuick
import QtQuick.Controls
import Velkin

/** A toggle chip of the quick-add bar ("Today", "Important"); tinted with the list's accent while on. */
AbstractButton {
    id: root

    property string glyph
    property string label
    property bool selected: false
    property color accentColor

    signal tapped()

    readonly property color contentColor: selected ? accentColor : AppTheme.withAlphaFraction(AppTheme.onSurface, 0.72)

    // Reached with Tab from "Add a task"; a click leaves the focus in the field.
    focusPolicy: Qt.TabFocus
    checkable: false
    Accessible.role: Accessible.CheckBox
    Accessible.name: root.label
    Accessible.checkable: true
    Accessible.checked: root.selected
    implicitHeight: 30
    horizontalPadding: 10
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    background: Rectangle {
        radius: 15
        color: root.selected ? AppTheme.withAlphaFraction(root.accentColor, 0.14) : "transparent"
        border.color: root.selected ? root.accentColor : AppTheme.withAlphaFraction(AppTheme.onSurface, 0.25)
    }
    // A row between the paddings, not a centred row in an item: the chip is as wide as its
    // content, and an item's childrenRect would follow the centred row's x and so the chip's width.
    contentItem: Row {
        spacing: 4
        Label { Accessible.ignored: true; textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: root.glyph; font.family: Icons.family; font.pixelSize: 16; color: root.contentColor }
        Label { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: root.label; font.pixelSize: 13; color: root.contentColor }
    }
    onClicked: root.tapped()
}
