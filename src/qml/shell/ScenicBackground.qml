import QtQuick
import Velkin

/** A list's painted scene with the shading that keeps white header text and cards readable;
    children are placed on top. */
Item {
    id: root

    property int themeId: 0
    property bool dimmed: false
    default property alias content: contentLayer.data

    clip: true

    ScenicLandscape {
        objectName: "scenic_landscape"
        anchors.fill: parent
        themeId: root.themeId
        dimmed: root.dimmed
    }

    Rectangle {
        objectName: "scenic_shading"
        anchors.fill: parent
        gradient: Gradient {
            GradientStop {
                position: 0
                color: AppTheme.withAlphaFraction(ShellColors.black, root.dimmed ? 0.36 : 0.16)
            }
            GradientStop {
                position: 0.35
                color: AppTheme.withAlphaFraction(ShellColors.black, 0)
            }
            GradientStop {
                position: 1
                color: AppTheme.withAlphaFraction(ShellColors.black, root.dimmed ? 0.42 : 0.14)
            }
        }
    }

    Item {
        id: contentLayer

        anchors.fill: parent
    }
}
