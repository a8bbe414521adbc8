pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import Velkin

/** Edits the controller's selected task in full: completion, title, importance, steps, My Day, reminder, due date and note; deletes it. */
Rectangle {
    id: root

    property bool isSheet: false
    property bool autofocusTitle: false
    property string shownTaskId: ""
    property bool loading: false

    readonly property color primary: AppTheme.primary
    readonly property color textColor: AppTheme.onSurface
    readonly property color mutedColor: AppTheme.withAlphaFraction(textColor, 0.72)

    signal close()
    // Escape closed the pane from the keyboard: the host puts the focus back on the task rows.
    signal keyboardLeft()

    // Escape in any of the pane's fields or buttons closes it (a field keeps Escape while it has
    // something of its own to cancel, such as a selection being made).
    Keys.onEscapePressed: event => {
        event.accepted = true
        root.close()
        root.keyboardLeft()
    }

    // Tab and Shift+Tab move on from a many-line field, as from every other control.
    function tabOut(field, forward, event) {
        const next = field.nextItemInFocusChain(forward)
        if (next && next !== field)
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        event.accepted = true
    }

    // Up and Down move between the steps; Home and End to the first and last.
    function focusStep(index) {
        const count = stepsRepeater.count
        if (count === 0)
            return
        const row = stepsRepeater.itemAt(Math.max(0, Math.min(count - 1, index)))
        if (row)
            row.focusToggle() // qmllint disable type
    }

    // The fields take the task's texts only when another task is shown.
    function loadTask() {
        if (detail.taskId === root.shownTaskId)
            return
        root.shownTaskId = detail.taskId
        root.loading = true
        titleField.text = detail.title
        noteField.text = detail.note
        noteField.atLimit = false
        stepField.text = ""
        root.loading = false
    }

    objectName: "task_detail_pane"
    // Also set by the app window; repeated so the pane reads right wherever it is shown.
    M.Material.theme: AppTheme.dark ? M.Material.Dark : M.Material.Light
    color: taskColors.detailBackground

    TaskDetailState {
        id: detail
        objectName: "taskDetailState"
        controller: TodoController
        onChanged: root.loadTask()
    }
    TaskColors {
        id: taskColors
        theme: AppTheme
    }

    function focusTitle() {
        titleField.cursorPosition = titleField.length
        titleField.forceActiveFocus()
    }

    Component.onCompleted: {
        root.loadTask()
        if (root.autofocusTitle)
            root.focusTitle()
    }
    // Also when the pane is already shown: a task opened from a reminder gets its title focused.
    onAutofocusTitleChanged: {
        if (root.autofocusTitle)
            root.focusTitle()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: detail.hasTask

        // Header
        Rectangle {
            visible: !root.isSheet
            Layout.fillWidth: true
            implicitHeight: 48
            color: "transparent"
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: taskColors.detailBoxBorder }
            Label {
                textFormat: Text.PlainText
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: "Task Details"
                font.weight: Font.DemiBold
                font.pixelSize: 15
                color: root.textColor
            }
            ToolButton {
                objectName: "closeDetails"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "close"
                font.family: Icons.family
                font.capitalization: Font.MixedCase
                font.pixelSize: 20
                ToolTip.visible: hovered
                ToolTip.text: "Close details"
                Accessible.name: "Close details"
                onClicked: root.close()
            }
        }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                width: scroll.availableWidth
                spacing: 10

                Item { implicitHeight: 4 }

                // Box 1: title and steps
                TaskDetailBox {
                    colors: taskColors
                    ColumnLayout {
                        width: parent.width
                        spacing: 4
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            ToolButton {
                                objectName: "detailCompletion"
                                Accessible.role: Accessible.CheckBox
                                Accessible.name: detail.isCompleted ? "Mark as not completed" : "Mark as completed"
                                Accessible.checkable: true
                                Accessible.checked: detail.isCompleted
                                Layout.alignment: Qt.AlignTop
                                text: detail.isCompleted ? "check_circle" : "radio_button_unchecked"
                                font.family: Icons.family
                                font.capitalization: Font.MixedCase
                                font.pixelSize: 22
                                M.Material.foreground: detail.isCompleted ? root.primary : AppTheme.withAlphaFraction(root.textColor, 0.45)
                                onClicked: TodoController.toggleTaskCompleted(detail.taskId)
                            }
                            TextArea {
                                id: titleField
                                textFormat: TextEdit.PlainText
                                objectName: "detailTitleField"
                                Accessible.role: Accessible.EditableText
                                Accessible.name: "Task title"
                                // Tab leaves the field instead of writing a tab into the title.
                                Keys.onTabPressed: event => root.tabOut(titleField, true, event)
                                Keys.onBacktabPressed: event => root.tabOut(titleField, false, event)
                                Layout.fillWidth: true
                                // Word wrap looks for a break all along an unbroken run on every line.
                                wrapMode: /\S{400}/.test(text) ? TextEdit.WrapAnywhere : TextEdit.Wrap
                                font.pixelSize: 18
                                font.weight: Font.DemiBold
                                font.strikeout: detail.isCompleted
                                background: Item {}
                                // Only what the user typed: a field being built reports the text it already shows.
                                onTextChanged: if (!root.loading && text !== detail.title) TodoController.updateTaskTitle(detail.taskId, text)
                            }
                            ToolButton {
                                objectName: "detailImportance"
                                Accessible.name: detail.isImportant ? "Remove importance" : "Mark as important"
                                Accessible.checkable: true
                                Accessible.checked: detail.isImportant
                                Layout.alignment: Qt.AlignTop
                                text: detail.isImportant ? "star" : "star_border"
                                font.family: Icons.family
                                font.capitalization: Font.MixedCase
                                font.pixelSize: 22
                                M.Material.foreground: detail.isImportant ? root.primary : AppTheme.withAlphaFraction(root.textColor, 0.45)
                                onClicked: TodoController.toggleTaskImportant(detail.taskId)
                            }
                        }
                        Rectangle { visible: detail.steps.count > 0; Layout.fillWidth: true; height: 1; color: taskColors.detailBoxBorder }
                        Repeater {
                            id: stepsRepeater
                            model: detail.steps
                            delegate: RowLayout {
                                id: stepRow
                                required property string stepId
                                required property string title
                                required property bool isCompleted
                                required property int index
                                function focusToggle() { stepToggleButton.forceActiveFocus(Qt.TabFocusReason) }
                                objectName: "step_" + stepId
                                Layout.fillWidth: true
                                spacing: 6
                                Keys.onPressed: event => {
                                    if (event.key === Qt.Key_Up)
                                        root.focusStep(stepRow.index - 1)
                                    else if (event.key === Qt.Key_Down && stepRow.index === stepsRepeater.count - 1)
                                        stepField.forceActiveFocus(Qt.TabFocusReason)
                                    else if (event.key === Qt.Key_Down)
                                        root.focusStep(stepRow.index + 1)
                                    else if (event.key === Qt.Key_Home)
                                        root.focusStep(0)
                                    else if (event.key === Qt.Key_End)
                                        root.focusStep(stepsRepeater.count - 1)
                                    else if (event.key === Qt.Key_Delete)
                                        TodoController.deleteTaskStep(detail.taskId, stepRow.stepId)
                                    else
                                        return
                                    event.accepted = true
                                }
                                ToolButton {
                                    id: stepToggleButton
                                    objectName: "stepToggle"
                                    Accessible.role: Accessible.CheckBox
                                    Accessible.name: stepRow.title
                                    Accessible.description: "Step"
                                    Accessible.checkable: true
                                    Accessible.checked: stepRow.isCompleted
                                    text: stepRow.isCompleted ? "check_circle" : "radio_button_unchecked"
                                    font.family: Icons.family
                                    font.capitalization: Font.MixedCase
                                    font.pixelSize: 18
                                    M.Material.foreground: stepRow.isCompleted ? root.primary : AppTheme.withAlphaFraction(root.textColor, 0.45)
                                    onClicked: TodoController.toggleTaskStep(detail.taskId, stepRow.stepId)
                                }
                                Label {
                                    textFormat: Text.PlainText
                                    Layout.fillWidth: true
                                    text: stepRow.title
                                    maximumLineCount: 12
                                    elide: Text.ElideRight
                                    wrapMode: Text.Wrap
                                    font.pixelSize: 14
                                    font.strikeout: stepRow.isCompleted
                                    color: stepRow.isCompleted ? AppTheme.withAlphaFraction(root.textColor, 0.5) : root.textColor
                                }
                                ToolButton {
                                    objectName: "stepDelete"
                                    text: "close"
                                    font.family: Icons.family
                                    font.capitalization: Font.MixedCase
                                    font.pixelSize: 16
                                    Accessible.name: "Delete step " + stepRow.title
                                    onClicked: TodoController.deleteTaskStep(detail.taskId, stepRow.stepId)
                                }
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            Label {
                                textFormat: Text.PlainText
                                Layout.leftMargin: 12
                                text: "add"
                                font.family: Icons.family
                                Accessible.ignored: true
                                font.pixelSize: 20
                                color: root.primary
                            }
                            TextField {
                                id: stepField
                                objectName: "addStepField"
                                Layout.fillWidth: true
                                placeholderText: "Add step"
                                placeholderTextColor: root.primary
                                background: Item {}
                                Accessible.name: "Add step"
                                // Up from the field goes to the last step.
                                Keys.onUpPressed: event => {
                                    if (stepsRepeater.count === 0) {
                                        event.accepted = false
                                        return
                                    }
                                    root.focusStep(stepsRepeater.count - 1)
                                }
                                onAccepted: {
                                    TodoController.addTaskStep(detail.taskId, text)
                                    text = ""
                                }
                            }
                        }
                    }
                }

                // Box 2: My Day
                TaskDetailBox {
                    colors: taskColors
                    TaskDetailActionRow {
                        objectName: "task_detail_my_day_row"
                        width: parent.width
                        glyph: "wb_sunny"
                        label: detail.myDayLabel
                        active: detail.isInMyDay
                        activeColor: root.primary
                        clearable: detail.isInMyDay
                        onTapped: TodoController.toggleTaskMyDay(detail.taskId)
                        onCleared: TodoController.toggleTaskMyDay(detail.taskId)
                    }
                }

                // Box 3: reminder and due date
                TaskDetailBox {
                    colors: taskColors
                    ColumnLayout {
                        width: parent.width
                        spacing: 0
                        TaskDetailActionRow {
                            objectName: "task_detail_remind_me_row"
                            Layout.fillWidth: true
                            glyph: "notifications_none"
                            label: detail.reminderLabel
                            active: detail.hasReminder
                            activeColor: root.primary
                            clearable: detail.hasReminder
                            onTapped: reminderSheet.get().openFor(detail.reminderSheet())
                            onCleared: TodoController.updateTaskReminder(detail.taskId, new Date(NaN))
                        }
                        Rectangle { Layout.fillWidth: true; height: 1; color: taskColors.detailBoxBorder }
                        TaskDetailActionRow {
                            objectName: "task_detail_due_row"
                            Layout.fillWidth: true
                            glyph: detail.isOverdue ? "warning_amber" : "calendar_today"
                            label: detail.dueLabel
                            active: detail.hasDueDate
                            activeColor: detail.isOverdue ? taskColors.overdue : root.primary
                            clearable: detail.hasDueDate
                            onTapped: dueSheet.get().openFor(detail.dueSheet())
                            onCleared: TodoController.updateTaskDueDate(detail.taskId, new Date(NaN))
                        }
                    }
                }

                // Box 4: note
                TaskDetailBox {
                    colors: taskColors
                    TextArea {
                        id: noteField
                        textFormat: TextEdit.PlainText
                        objectName: "detailNoteField"
                        Accessible.role: Accessible.EditableText
                        Accessible.name: "Note"
                        Keys.onTabPressed: event => root.tabOut(noteField, true, event)
                        Keys.onBacktabPressed: event => root.tabOut(noteField, false, event)
                        width: parent.width
                        placeholderText: "Add note"
                        wrapMode: /\S{400}/.test(text) ? TextEdit.WrapAnywhere : TextEdit.Wrap
                        font.pixelSize: 14
                        background: Item {}
                        implicitHeight: Math.min(Math.max(contentHeight, font.pixelSize * 3 * 1.3), font.pixelSize * 5 * 1.3) + topPadding + bottomPadding
                        // Set when an edit was refused because the task would not fit the backend's limit.
                        property bool atLimit: false
                        onTextChanged: {
                            if (root.loading || text === detail.note)
                                return
                            if (!detail.noteFits(text)) {
                                const caret = Math.min(cursorPosition, detail.note.length)
                                root.loading = true
                                text = detail.note
                                root.loading = false
                                cursorPosition = caret
                                atLimit = true
                                return
                            }
                            atLimit = false
                            TodoController.updateTaskNote(detail.taskId, text)
                        }
                    }
                    Label {
                        objectName: "detailNoteLimit"
                        textFormat: Text.PlainText
                        visible: noteField.atLimit
                        anchors.top: noteField.bottom
                        width: parent.width
                        text: detail.noteLimitMessage
                        wrapMode: Text.Wrap
                        maximumLineCount: 4
                        font.pixelSize: 12
                        color: AppTheme.danger
                    }
                }
                Item { implicitHeight: 4 }
            }
        }

        // Footer
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 48
            color: "transparent"
            Rectangle { width: parent.width; height: 1; color: taskColors.detailBoxBorder }
            Label {
                textFormat: Text.PlainText
                objectName: "createdLabel"
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: detail.createdLabel
                font.pixelSize: 12
                color: AppTheme.withAlphaFraction(root.textColor, 0.62)
            }
            ToolButton {
                objectName: "deleteTask"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "delete_outline"
                font.family: Icons.family
                font.capitalization: Font.MixedCase
                font.pixelSize: 20
                M.Material.foreground: taskColors.overdue
                ToolTip.visible: hovered
                ToolTip.text: "Delete task"
                Accessible.name: "Delete task"
                onClicked: {
                    TodoController.deleteTask(detail.taskId)
                    root.close()
                }
            }
        }
    }

    LazyPopup {
        id: reminderSheet

        TaskOptionSheet {
            objectName: "reminderOptionsSheet"
            parent: Overlay.overlay
            onChosen: entry => {
                if (entry.picker === TaskDetailState.TimePicker) {
                    timePicker.get().openAt(sheet.initialHour, sheet.initialMinute, null)
                } else if (entry.picker === TaskDetailState.DateAndTimePicker) {
                    datePicker.get().openWith(sheet.initialDate, sheet.minDate, sheet.maxDate, "reminder")
                } else {
                    TodoController.updateTaskReminder(detail.taskId, entry.moment)
                }
            }
        }
    }
    LazyPopup {
        id: dueSheet

        TaskOptionSheet {
            objectName: "dueOptionsSheet"
            parent: Overlay.overlay
            onChosen: entry => {
                if (entry.picker === TaskDetailState.DatePicker)
                    datePicker.get().openWith(sheet.initialDate, sheet.minDate, sheet.maxDate, "due")
                else
                    TodoController.updateTaskDueDate(detail.taskId, entry.moment)
            }
        }
    }
    LazyPopup {
        id: datePicker

        TaskDatePicker {
            id: dateDialog
            parent: Overlay.overlay
            onPicked: (year, month, day) => {
                if (dateDialog.purpose === "due") {
                    detail.setDueOn(year, month, day)
                } else if (detail.hasTask) {
                    const reminder = reminderSheet.get().sheet
                    timePicker.get().openAt(reminder.initialHour, reminder.initialMinute, { year: year, month: month, day: day })
                }
            }
        }
    }
    LazyPopup {
        id: timePicker

        TaskTimePicker {
            id: timeDialog
            parent: Overlay.overlay
            onPicked: (hour, minute) => {
                if (timeDialog.day)
                    detail.setReminderOn(timeDialog.day.year, timeDialog.day.month, timeDialog.day.day, hour, minute)
                else
                    detail.setReminderToday(hour, minute)
            }
        }
    }
}
