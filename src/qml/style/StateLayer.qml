import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material as M

/** The hover, press and keyboard-focus look of a control, drawn inside the item it fills: a tint
    while hovered, pressed or focused from the keyboard. The focus ring itself is the window's one
    FocusRing, drawn above every control, also those that replace their background. */
Rectangle {
    id: layer

    // The control whose state is shown.
    required property T.Control control
    property bool hovered: layer.control.hovered
    // Buttons and delegates are AbstractButtons; the combo box has its own "down".
    property bool pressed: layer.control instanceof T.AbstractButton ? (layer.control as T.AbstractButton).down
                                                                     : (layer.control as T.ComboBox).down
    property bool focused: layer.control.visualFocus
    property color tint: layer.control.M.Material.rippleColor

    color: !layer.control.enabled ? "transparent"
         : layer.pressed ? Qt.rgba(layer.tint.r, layer.tint.g, layer.tint.b, Math.min(1, layer.tint.a * 2.5))
         : layer.hovered || layer.focused ? layer.tint : "transparent"
}
