import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import QtQuick.Controls.Material as M

/** Material's item delegate with a plain state layer instead of the ripple. */
T.ItemDelegate {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    padding: 16
    verticalPadding: 8
    spacing: 16

    // Reached with Tab like a button, without taking the focus on a click.
    focusPolicy: Qt.TabFocus

    // Enter and Return press a focused button as Space does.
    Keys.onReturnPressed: event => control._pressFromKeyboard(event)
    Keys.onEnterPressed: event => control._pressFromKeyboard(event)

    function _pressFromKeyboard(event: KeyEvent): void {
        if (!control.enabled || event.isAutoRepeat) {
            event.accepted = false;
            return;
        }
        if (control.checkable)
            control.toggle();
        control.clicked();
    }

    icon.width: 24
    icon.height: 24
    icon.color: enabled ? M.Material.foreground : M.Material.hintTextColor

    contentItem: IconLabel {
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        alignment: control.display === IconLabel.IconOnly || control.display === IconLabel.TextUnderIcon
                   ? Qt.AlignCenter : Qt.AlignLeft
        icon: control.icon
        text: control.text
        font: control.font
        color: control.enabled ? control.M.Material.foreground : control.M.Material.hintTextColor
    }

    background: Rectangle {
        implicitHeight: control.M.Material.delegateHeight
        color: control.highlighted ? control.M.Material.listHighlightColor : "transparent"

        StateLayer {
            anchors.fill: parent
            control: control
        }
    }
}
