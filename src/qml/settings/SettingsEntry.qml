import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velkin

/** One entry of the settings drawer: an icon, a title and a subtitle; a tap runs it. */
ItemDelegate {
    id: root

    property string iconName
    property color iconColor: AppTheme.onSurfaceVariant
    property string title
    property color titleColor: AppTheme.onSurface
    property string subtitle

    leftPadding: 20
    rightPadding: 16
    topPadding: 10
    bottomPadding: 10
    Accessible.name: root.title

    contentItem: RowLayout {
        spacing: 16

        IconGlyph {
            Layout.alignment: Qt.AlignVCenter
            name: root.iconName
            size: 22
            color: root.iconColor
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: root.title
                elide: Text.ElideRight
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: root.titleColor
            }
            Label {
                textFormat: Text.PlainText
                objectName: root.objectName + "_subtitle"
                Layout.fillWidth: true
                text: root.subtitle
                maximumLineCount: 3
                elide: Text.ElideRight
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: AppTheme.onSurfaceVariant
            }
        }
    }
}
