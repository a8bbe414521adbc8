pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Velkin

/** The task views' date picker: a month grid with weekday header and month navigation, limited to a range of days; OK reports the chosen day, Cancel nothing. */
Dialog {
    id: root

    // {year, month (1-12), day} maps.
    property var minDate: ({ year: 2000, month: 1, day: 1 })
    property var maxDate: ({ year: 2100, month: 12, day: 31 })
    property var selected: ({ year: 2000, month: 1, day: 1 })
    property int shownYear: 2000
    property int shownMonth: 1
    // What the chosen day is for; read by the host.
    property string purpose: ""

    signal picked(int year, int month, int day)

    function key(d) { return d.year * 10000 + d.month * 100 + d.day }
    function openWith(initial, min, max, why) {
        root.minDate = min
        root.maxDate = max
        root.selected = initial
        root.shownYear = initial.year
        root.shownMonth = initial.month
        root.purpose = why
        root.open()
    }
    // Arrow keys move the chosen day by one day or one week, Page Up and Down by a month, Home
    // and End to the first and last day of the month; the grid turns to the day's month, and
    // the day stays within the range. Enter takes the day as OK does.
    function moveSelection(days, months) {
        const from = new Date(root.selected.year, root.selected.month - 1, root.selected.day)
        let to
        if (months !== 0) {
            const last = new Date(from.getFullYear(), from.getMonth() + months + 1, 0).getDate()
            to = new Date(from.getFullYear(), from.getMonth() + months, Math.min(from.getDate(), last))
        } else {
            to = new Date(from.getFullYear(), from.getMonth(), from.getDate() + days)
        }
        let next = { year: to.getFullYear(), month: to.getMonth() + 1, day: to.getDate() }
        if (root.key(next) < root.key(root.minDate))
            next = root.minDate
        if (root.key(next) > root.key(root.maxDate))
            next = root.maxDate
        root.selected = next
        root.shownYear = next.year
        root.shownMonth = next.month
        Qt.callLater(root.focusSelectedDay)
    }
    function moveToMonthEdge(toEnd) {
        const last = new Date(root.selected.year, root.selected.month, 0).getDate()
        root.moveSelection((toEnd ? last : 1) - root.selected.day, 0)
    }
    // The chosen day's cell takes the keyboard focus (and shows the ring).
    function focusSelectedDay() {
        const cells = grid.contentItem ? grid.contentItem.children : []
        for (let i = 0; i < cells.length; ++i) {
            if (cells[i].isSelected && cells[i].enabled) {
                cells[i].forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
        grid.forceActiveFocus(Qt.TabFocusReason)
    }
    function shiftMonth(delta) {
        let m = root.shownMonth - 1 + delta
        root.shownYear += Math.floor(m / 12)
        root.shownMonth = ((m % 12) + 12) % 12 + 1
    }

    objectName: "taskDatePicker"
    modal: true
    anchors.centerIn: parent
    title: Qt.formatDate(new Date(root.shownYear, root.shownMonth - 1, 1), "MMMM yyyy")
    standardButtons: Dialog.Ok | Dialog.Cancel
    onAccepted: root.picked(root.selected.year, root.selected.month, root.selected.day)
    onOpened: root.focusSelectedDay()
    focus: true

    ColumnLayout {
        spacing: 4
        RowLayout {
            Layout.fillWidth: true
            ToolButton {
                objectName: "previousMonth"
                text: "chevron_left"
                font.family: Icons.family
                font.capitalization: Font.MixedCase
                font.pixelSize: 20
                enabled: root.shownYear * 100 + root.shownMonth > root.minDate.year * 100 + root.minDate.month
                onClicked: root.shiftMonth(-1)
                Accessible.name: "Previous month"
            }
            Item { Layout.fillWidth: true }
            ToolButton {
                objectName: "nextMonth"
                text: "chevron_right"
                font.family: Icons.family
                font.capitalization: Font.MixedCase
                font.pixelSize: 20
                enabled: root.shownYear * 100 + root.shownMonth < root.maxDate.year * 100 + root.maxDate.month
                onClicked: root.shiftMonth(1)
                Accessible.name: "Next month"
            }
        }
        DayOfWeekRow {
            Layout.fillWidth: true
            // Qt 6.4 has no QML type for QLocale: the linter would report this binding.
            locale: grid.locale // qmllint disable type
        }
        MonthGrid {
            id: grid
            objectName: "monthGrid"
            Layout.fillWidth: true
            implicitWidth: 300
            year: root.shownYear
            month: root.shownMonth - 1
            // Qt 6.4 has no QML type for QLocale: the linter would report this binding.
            locale: Qt.locale("en_GB") // qmllint disable type
            Keys.onPressed: event => {
                switch (event.key) {
                case Qt.Key_Left: root.moveSelection(-1, 0); break
                case Qt.Key_Right: root.moveSelection(1, 0); break
                case Qt.Key_Up: root.moveSelection(-7, 0); break
                case Qt.Key_Down: root.moveSelection(7, 0); break
                case Qt.Key_PageUp: root.moveSelection(0, -1); break
                case Qt.Key_PageDown: root.moveSelection(0, 1); break
                case Qt.Key_Home: root.moveToMonthEdge(false); break
                case Qt.Key_End: root.moveToMonthEdge(true); break
                case Qt.Key_Return:
                case Qt.Key_Enter: root.accept(); break
                default: return
                }
                event.accepted = true
            }
            // The plain template: Enter on a day goes up to the grid, which takes the day.
            delegate: T.AbstractButton {
                id: cell
                required property int day
                required property int month
                required property int year
                readonly property var asDay: ({ year: cell.year, month: cell.month + 1, day: cell.day })
                readonly property bool inRange: root.key(asDay) >= root.key(root.minDate) && root.key(asDay) <= root.key(root.maxDate)
                readonly property bool isSelected: root.key(asDay) === root.key(root.selected)
                objectName: "day_" + cell.year + "_" + (cell.month + 1) + "_" + cell.day
                enabled: inRange && cell.month === grid.month
                implicitHeight: 36
                // One Tab stop: the chosen day; the arrows move it.
                focusPolicy: cell.isSelected || cell.activeFocus ? Qt.StrongFocus : Qt.NoFocus
                Accessible.role: Accessible.Button
                Accessible.name: Qt.formatDate(new Date(cell.year, cell.month, cell.day), "dddd d MMMM yyyy")
                Accessible.selectable: true
                Accessible.selected: cell.isSelected
                background: Rectangle {
                    anchors.centerIn: parent
                    width: 34; height: 34; radius: 17
                    color: cell.isSelected ? AppTheme.primary
                         : cell.hovered && cell.enabled ? AppTheme.withAlphaFraction(AppTheme.onSurface, 0.08)
                         : "transparent"
                }
                contentItem: Label {
                    textFormat: Text.PlainText
                    text: cell.day
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    opacity: cell.enabled ? 1 : 0.3
                    color: cell.isSelected ? AppTheme.onPrimary : AppTheme.onSurface
                }
                onClicked: root.selected = asDay
            }
        }
    }
}
