import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velkin

/** The task views' time picker: hour and minute tumblers on a 24-hour clock; OK reports the time, Cancel nothing. */
Dialog {
    id: root

    // The day the time is for ({year, month, day}), or null for today; read by the host.
    property var day: null

    signal picked(int hour, int minute)

    function openAt(hour, minute, forDay) {
        root.day = forDay
        hours.currentIndex = hour
        minutes.currentIndex = minute
        root.open()
    }

    objectName: "taskTimePicker"
    modal: true
    anchors.centerIn: parent
    title: "Pick a time"
    standardButtons: Dialog.Ok | Dialog.Cancel
    onAccepted: root.picked(hours.currentIndex, minutes.currentIndex)
    onOpened: hours.forceActiveFocus(Qt.TabFocusReason)
    focus: true

    // Up and Down (the tumbler's own keys) change the value, Left and Right move between hour
    // and minute, Home and End go to the first and last value, Enter takes the time as OK does.
    function _keys(tumbler, other, event) {
        switch (event.key) {
        case Qt.Key_Left:
        case Qt.Key_Right: other.forceActiveFocus(Qt.TabFocusReason); break
        case Qt.Key_Home: tumbler.currentIndex = 0; break
        case Qt.Key_End: tumbler.currentIndex = tumbler.count - 1; break
        case Qt.Key_PageUp: tumbler.currentIndex = (tumbler.currentIndex - 5 + tumbler.count) % tumbler.count; break
        case Qt.Key_PageDown: tumbler.currentIndex = (tumbler.currentIndex + 5) % tumbler.count; break
        case Qt.Key_Return:
        case Qt.Key_Enter: root.accept(); break
        default: return
        }
        event.accepted = true
    }

    RowLayout {
        spacing: 8
        Tumbler {
            id: hours
            objectName: "hourTumbler"
            model: 24
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.SpinBox
            Accessible.name: "Hour"
            Accessible.description: String(hours.currentIndex).padStart(2, "0")
            Keys.onPressed: event => root._keys(hours, minutes, event)
            visibleItemCount: 5
            delegate: Label {
                textFormat: Text.PlainText
                required property int index
                text: String(index).padStart(2, "0")
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 20
                color: AppTheme.onSurface
                opacity: 1.0 - Math.abs(Tumbler.displacement) / 3
            }
        }
        Label { textFormat: Text.PlainText; text: ":"; font.pixelSize: 22; color: AppTheme.onSurface }
        Tumbler {
            id: minutes
            objectName: "minuteTumbler"
            model: 60
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.SpinBox
            Accessible.name: "Minute"
            Accessible.description: String(minutes.currentIndex).padStart(2, "0")
            Keys.onPressed: event => root._keys(minutes, hours, event)
            visibleItemCount: 5
            delegate: Label {
                textFormat: Text.PlainText
                required property int index
                text: String(index).padStart(2, "0")
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 20
                color: AppTheme.onSurface
                opacity: 1.0 - Math.abs(Tumbler.displacement) / 3
            }
        }
    }
}
