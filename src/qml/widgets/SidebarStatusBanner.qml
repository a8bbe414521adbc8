import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velkin

/** A one-line status banner in the sidebar: an icon, the text and a link that runs an action. */
Rectangle {
    id: root

    property color tint
    property string icon
    property string text
    property string linkText
    property bool linkEnabled: true

    signal linkActivated()

    implicitHeight: 36
    radius: 8
    color: AppTheme.withAlphaFraction(root.tint, 0.12)
    border.width: 1
    border.color: AppTheme.withAlphaFraction(root.tint, 0.35)

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 6
        spacing: 8

        IconGlyph {
            name: root.icon
            size: 17
            color: root.tint
        }

        Label {
            textFormat: Text.PlainText
            objectName: root.objectName + "_text"
            Layout.fillWidth: true
            text: root.text
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: root.tint
        }

        ToolButton {
            id: link

            objectName: root.objectName + "_link"
            visible: root.linkText !== ""
            enabled: root.linkEnabled
            text: root.linkText
            implicitHeight: 28
            leftPadding: 8
            rightPadding: 8
            topPadding: 0
            bottomPadding: 0
            contentItem: Label {
                textFormat: Text.PlainText
                text: link.text
                font.pixelSize: 13
                font.weight: Font.Bold
                font.underline: link.hovered && link.enabled
                color: root.tint
                opacity: link.enabled ? 1 : 0.6
            }
            onClicked: root.linkActivated()
        }
    }
}
