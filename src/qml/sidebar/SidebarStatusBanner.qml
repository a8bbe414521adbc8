import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velkin

/** A status banner in the sidebar: a tinted box with an icon, the text and a link that runs an
    action; or, when `plain`, the text alone in full (a sync error, whose end is the reason). */
Rectangle {
    id: root

    property color tint
    property string icon
    property string text
    property string linkText
    property bool linkEnabled: true
    // The text alone, smaller, wrapped anywhere rather than cut.
    property bool plain: false

    signal linkActivated()

    implicitHeight: root.plain ? plainLabel.implicitHeight + 16 : Math.max(36, row.implicitHeight + 12)
    radius: 8
    color: AppTheme.withAlphaFraction(root.tint, root.plain ? 0.10 : 0.12)
    border.width: 1
    border.color: AppTheme.withAlphaFraction(root.tint, 0.35)

    Label {
        id: plainLabel

        visible: root.plain
        textFormat: Text.PlainText
        objectName: root.plain ? root.objectName + "_text" : ""
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        text: root.text
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        font.pixelSize: 12
        color: root.tint
    }

    RowLayout {
        id: row

        visible: !root.plain
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 4
        spacing: 6

        IconGlyph {
            name: root.icon
            size: 17
            color: root.tint
        }

        Label {
            textFormat: Text.PlainText
            objectName: root.plain ? "" : root.objectName + "_text"
            Layout.fillWidth: true
            text: root.text
            // The facts are kept whole: a text too long for the sidebar takes a second line (no
            // elide: in a layout it would cut the text at the one-line height first given).
            wrapMode: Text.Wrap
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
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: 28
            leftPadding: 6
            rightPadding: 6
            topPadding: 0
            bottomPadding: 0
            contentItem: Label {
                textFormat: Text.PlainText
                text: link.text
                verticalAlignment: Text.AlignVCenter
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
