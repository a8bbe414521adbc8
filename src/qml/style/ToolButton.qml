import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import QtQuick.Controls.Material as M

/** Material's tool button with a plain rounded state layer instead of the ripple: hover, press and
    keyboard focus are drawn on the button itself. */
T.ToolButton {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: 6
    spacing: 6

    icon.width: 24
    icon.height: 24
    icon.color: !enabled ? M.Material.hintTextColor : checked || highlighted ? M.Material.accent : M.Material.foreground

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

    font.capitalization: Font.MixedCase

    contentItem: IconLabel {
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        icon: control.icon
        text: control.text
        font: control.font
        color: !control.enabled ? control.M.Material.hintTextColor
             : control.checked || control.highlighted ? control.M.Material.accent : control.M.Material.foreground
    }

    background: StateLayer {
        implicitWidth: control.M.Material.touchTarget
        implicitHeight: control.M.Material.touchTarget
        control: control
        radius: Math.min(width, height) / 2 > 20 ? 8 : Math.min(width, height) / 2
    }
}
