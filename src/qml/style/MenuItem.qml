import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import QtQuick.Controls.Material as M
import QtQuick.Controls.Material.impl

/** Material's menu item with a plain highlight instead of the ripple; the item the keyboard or the
    pointer is on is tinted inside the item. */
T.MenuItem {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    padding: 16
    verticalPadding: M.Material.menuItemVerticalPadding
    spacing: 16

    icon.width: 24
    icon.height: 24
    icon.color: enabled ? M.Material.foreground : M.Material.hintTextColor

    indicator: CheckIndicator {
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        visible: control.checkable
        control: control
        checkState: control.checked ? Qt.Checked : Qt.Unchecked
    }

    contentItem: IconLabel {
        readonly property real indicatorPadding: control.checkable && control.indicator
                                                 ? control.indicator.width + control.spacing : 0
        leftPadding: !control.mirrored ? indicatorPadding : 0
        rightPadding: control.mirrored ? indicatorPadding : 0
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        alignment: Qt.AlignLeft
        icon: control.icon
        text: control.text
        font: control.font
        color: control.enabled ? control.M.Material.foreground : control.M.Material.hintTextColor
    }

    background: StateLayer {
        implicitWidth: 200
        implicitHeight: control.M.Material.menuItemHeight
        control: control
        hovered: control.highlighted
        focused: false
        tint: control.M.Material.listHighlightColor
    }
}
