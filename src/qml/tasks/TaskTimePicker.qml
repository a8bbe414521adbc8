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

    RowLayout {
        spacing: 8
        Tumbler {
            id: hours
            objectName: "hourTumbler"
            model: 24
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
