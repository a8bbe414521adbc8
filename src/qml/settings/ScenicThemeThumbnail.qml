import QtQuick
import Velkin

/** The 62 × 62 preview tile of a scenic theme; a selected tile carries a check badge in the
    theme's accent. The scene is never dimmed. */
Rectangle {
    id: root

    property int themeId: 0
    property bool selected: false

    implicitWidth: 62
    implicitHeight: 62
    width: 62
    height: 62
    radius: 12
    color: "transparent"
    border.width: root.selected ? 2.5 : 1
    border.color: root.selected ? AppTheme.primary : AppTheme.withAlphaFraction(ShellColors.thumbnailBorder, 0.35)

    ScenicLandscape {
        anchors.fill: parent
        // Two pixels of space inside the border.
        anchors.margins: root.border.width + 2
        themeId: root.themeId
        dimmed: false
        cornerRadius: 9
    }

    Rectangle {
        objectName: "thumbnail_check_badge"
        visible: root.selected
        anchors.centerIn: parent
        width: 22
        height: 22
        radius: 11
        color: AppTheme.withAlphaFraction(AppTheme.scenicThemeAccent(root.themeId), 0.92)
        border.width: 1.5
        border.color: ShellColors.white

        IconGlyph {
            anchors.centerIn: parent
            name: "check"
            size: 14
            color: ShellColors.white
        }
    }
}
