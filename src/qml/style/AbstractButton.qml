import QtQuick
import QtQuick.Templates as T

/** The plain button the app's own buttons are made from (header icons, chips, calendar days):
    Enter and Return press it when it has the keyboard focus, as Space does. */
T.AbstractButton {
    id: control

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
}
