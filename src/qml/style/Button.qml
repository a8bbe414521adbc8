import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import QtQuick.Controls.Material as M

/** Material's button without the elevation effect: the fill, a soft edge for filled buttons and the
    state layer are plain rectangles. Texts keep the case they are written in. */
T.Button {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    topInset: 6
    bottomInset: 6
    padding: 12
    horizontalPadding: padding - 4
    spacing: 6

    icon.width: 24
    icon.height: 24
    icon.color: !enabled ? M.Material.hintTextColor
              : flat && highlighted ? M.Material.accentColor
              : highlighted ? M.Material.primaryHighlightedTextColor : M.Material.foreground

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
    M.Material.background: flat ? "transparent" : undefined

    contentItem: IconLabel {
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        icon: control.icon
        text: control.text
        font: control.font
        color: !control.enabled ? control.M.Material.hintTextColor
             : control.flat && control.highlighted ? control.M.Material.accentColor
             : control.highlighted ? control.M.Material.primaryHighlightedTextColor : control.M.Material.foreground
    }

    background: Rectangle {
        implicitWidth: 64
        implicitHeight: control.M.Material.buttonHeight
        radius: 4
        color: !control.enabled ? control.M.Material.buttonDisabledColor
             : control.highlighted ? (control.checked ? control.M.Material.highlightedCheckedButtonColor
                                                      : control.M.Material.highlightedButtonColor)
             : control.M.Material.buttonColor

        SurfaceShadow {
            radius: parent.radius
            depth: control.enabled && !control.flat && parent.color.a > 0 ? (control.down ? 4 : 2) : 0
        }
        StateLayer {
            anchors.fill: parent
            radius: parent.radius
            control: control
            tint: control.flat && control.highlighted ? control.M.Material.highlightedRippleColor
                                                      : control.M.Material.rippleColor
        }
    }
}
