import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import Velkin

/** The middle pane: the active list's (or the search's) header, its task cards with the completed section, the empty state and the quick-add bar, on the list's painted scene. */
Item {
    id: root

    property bool showBackButton: false
    property bool showSidebarToggle: false
    property bool roundTopLeftCorner: false
    property bool enableDragAndDrop: false

    property bool quickAddToday: false
    property bool quickAddImportant: false
    property int lastQuickAddToken: 0

    readonly property color accent: paneState.accentColor

    signal openTask(string taskId)
    signal back()
    signal toggleSidebar()
    // The task's title is to be edited: its details open with the title focused.
    signal renameTaskRequested(string taskId)

    // After Enter the field keeps the focus, so the next title can be typed at once; the Add
    // button still ends the entry as before.
    function submitNewTask(keepFocus) {
        if (!paneState.submitQuickAdd(quickAddField.text, root.quickAddToday, root.quickAddImportant))
            return
        quickAddField.text = ""
        root.quickAddToday = false
        root.quickAddImportant = false
        if (!keepFocus)
            quickAddField.focus = false
    }

    // From the keyboard: the quick-add field, the task rows, the list's rename.
    function focusQuickAdd() {
        if (quickAddBar.visible)
            quickAddField.forceActiveFocus(Qt.ShortcutFocusReason)
    }
    // The keys land on the selected task's row, or else on the first row.
    function focusList() {
        if (taskList.visible && taskList.count > 0) {
            const selected = TodoController.selectedTaskId !== "" ? taskModel.indexOfTask(TodoController.selectedTaskId) : -1
            taskList.currentIndex = selected >= 0 ? selected : 0
            taskList.forceActiveFocus()
            taskList.positionViewAtIndex(taskList.currentIndex, ListView.Contain)
        }
        else if (quickAddBar.visible)
            quickAddField.forceActiveFocus(Qt.ShortcutFocusReason)
    }
    function startRename() {
        if (!paneState.showRenameableTitle || inlineTitle.isEditing)
            return
        root._renamingFromKeys = true
        inlineTitle.startEdit()
    }
    property bool _renamingFromKeys: false
    // The task whose actions menu is open.
    property string _menuTaskId: ""

    function _openTaskMenu(row, x, y) {
        const m = row.model
        root._menuTaskId = m.taskId
        taskMenu.get().openFor(row, [
            { key: "open", text: "Open details" },
            { key: "complete", text: m.isCompleted ? "Mark as not completed" : "Mark as completed" },
            { key: "important", text: m.isImportant ? "Remove importance" : "Mark as important" },
            { key: "move", text: "Move to list…", enabled: keyboard.taskDestinations(m.taskId).length > 0 },
            { key: "rename", text: "Rename" },
            { key: "delete", text: "Delete" }
        ], x, y)
    }
    function _taskMenuChosen(taskId, key) {
        const row = taskMenu.get().handOff()
        if (key === "move") {
            const choices = keyboard.taskDestinations(taskId).map(d => ({ key: d.listId, text: d.title }))
            root._menuTaskId = taskId
            listChoiceMenu.get().openFor(row, choices)
            return
        }
        if (row)
            row.forceActiveFocus()
        if (key === "open")
            root.openTask(taskId)
        else if (key === "complete")
            TodoController.toggleTaskCompleted(taskId)
        else if (key === "important")
            TodoController.toggleTaskImportant(taskId)
        else if (key === "rename")
            root.renameTaskRequested(taskId)
        else if (key === "delete")
            TodoController.deleteTask(taskId)
    }
    // The same move, and the same notice, as dropping the task on the list's row.
    function _moveTask(taskId, listId) {
        const text = keyboard.moveTask(taskId, listId)
        if (text !== "")
            moveNotice.get().show(text, 2000)
    }
    function focusQuickAddIfRequested() {
        if (TodoController.consumePendingQuickAddFocus())
            // Qt 6.4's linter takes Qt.callLater for a property, not a method.
            Qt.callLater(function() { if (root.visible && quickAddBar.visible) quickAddField.forceActiveFocus() }) // qmllint disable type
    }

    objectName: "task_list_pane"
    // Also set by the app window; repeated so the pane reads right wherever it is shown.
    M.Material.theme: AppTheme.dark ? M.Material.Dark : M.Material.Light
    Component.onCompleted: {
        root.lastQuickAddToken = TodoController.quickAddRequestToken
        root.focusQuickAddIfRequested()
    }

    Connections {
        target: TodoController
        function onChanged() {
            if (TodoController.quickAddRequestToken !== root.lastQuickAddToken) {
                root.lastQuickAddToken = TodoController.quickAddRequestToken
                root.focusQuickAddIfRequested()
            }
        }
    }

    KeyboardCommands {
        id: keyboard
        controller: TodoController
    }
    Connections {
        target: inlineTitle
        function onIsEditingChanged() {
            if (!inlineTitle.isEditing && root._renamingFromKeys) {
                root._renamingFromKeys = false
                root.focusList()
            }
        }
    }

    // A property rather than a child: qmllint does not see that the model, whose base is a
    // template, is a QObject.
    // The task rows, for the menus that hand the focus back to them.
    readonly property Item _taskListView: taskList
    readonly property TaskListModel _taskModel: TaskListModel {
        id: taskModel
        controller: TodoController
    }
    TaskListPaneState {
        id: paneState
        objectName: "taskListPaneState"
        controller: TodoController
        tasks: taskModel
    }
    TaskColors {
        id: taskColors
        theme: AppTheme
    }

    ScenicLandscape {
        id: landscape
        anchors.fill: parent
        themeId: paneState.themeId
        dimmed: TodoController.isDarkMode
        cornerRadius: root.roundTopLeftCorner ? 14 : 0
    }
    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 16
        anchors.bottomMargin: 16
        spacing: 12

        // Header
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            ItemDelegate {
                objectName: "backButton"
                visible: root.showBackButton
                padding: 4
                contentItem: Row {
                    spacing: 4
                    Label { Accessible.ignored: true; textFormat: Text.PlainText; text: "arrow_back"; font.family: Icons.family; font.pixelSize: 20; color: "white" }
                    Label { textFormat: Text.PlainText; text: "Lists"; color: "white"; font.pixelSize: 15 }
                }
                onClicked: root.back()
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                TaskHeaderIconButton {
                    objectName: "sidebarToggle"
                    visible: root.showSidebarToggle
                    glyph: "menu"
                    tip: "Toggle lists sidebar"
                    onTapped: root.toggleSidebar()
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    Label {
                        objectName: "paneTitle"
                        visible: !paneState.showRenameableTitle
                        Layout.fillWidth: true
                        text: paneState.headerTitle
                        maximumLineCount: 1
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 28
                        font.bold: true
                        color: "white"
                        style: Text.Raised
                        styleColor: AppTheme.withAlphaFraction("black", 0.25)
                    }
                    TaskInlineListTitle {
                        id: inlineTitle
                        objectName: "inlineListTitle"
                        visible: paneState.showRenameableTitle
                        Layout.fillWidth: true
                        Layout.leftMargin: -8
                        listId: paneState.activeListId
                        currentTitle: paneState.activeListTitle
                        onRename: title => paneState.commitRename(title)
                    }
                    Label {
                        textFormat: Text.PlainText
                        objectName: "paneSubtitle"
                        Layout.fillWidth: true
                        text: paneState.subtitle
                        elide: Text.ElideRight
                        font.pixelSize: 14
                        color: AppTheme.withAlphaFraction("white", 0.9)
                    }
                }

                TaskHeaderIconButton {
                    objectName: "themeButton"
                    glyph: "palette"
                    tip: "Change scenic theme"
                    onTapped: themePicker.get().open()
                }
                TaskHeaderIconButton {
                    objectName: "suggestionsButton"
                    visible: paneState.showSuggestionsButton
                    glyph: "lightbulb"
                    tip: "My Day suggestions"
                    onTapped: suggestions.open()
                }
                TaskHeaderIconButton {
                    id: sortButton
                    objectName: "sortMenuButton"
                    glyph: "more_horiz"
                    tip: "Sort & options"
                    tipSuppressed: sortMenu.item !== null && sortMenu.item["visible"] === true // qmllint disable type
                    onTapped: sortMenu.get().popup(sortButton, 0, sortButton.height)
                }
            }
        }

        // Tasks, or the empty state
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: taskList
                objectName: "taskListView"
                anchors.fill: parent
                visible: !taskModel.isEmpty
                model: taskModel
                spacing: 6
                clip: true
                reuseItems: true
                // Only the rows on screen are built or rebound: another list or a search key
                // rebinds every row, and the view's default margin of 320 px past the edges would
                // add half as many again that nobody sees in that frame. Rows scrolled into view
                // are taken from the pool as they come, as they would be at the margin's edge.
                cacheBuffer: 0
                boundsBehavior: Flickable.StopAtBounds
                // No highlight is drawn, but the view's invisible default one would still glide
                // after the current row for seconds and keep the window drawing frames.
                highlightFollowsCurrentItem: false
                ScrollBar.vertical: ScrollBar {}
                // One Tab stop for all rows; the arrows, Home and End move between them.
                activeFocusOnTab: true
                keyNavigationEnabled: true
                Accessible.role: Accessible.List
                Accessible.name: paneState.headerTitle

                // The row the keyboard is on stays in view; with the details open they follow it.
                onCurrentIndexChanged: {
                    if (!taskList.activeFocus || taskList.currentIndex < 0)
                        return
                    taskList.positionViewAtIndex(taskList.currentIndex, ListView.Contain)
                    const row = taskList.currentItem
                    if (row && row.keyboardTaskId !== "" && TodoController.selectedTaskId !== ""
                            && TodoController.selectedTaskId !== row.keyboardTaskId)
                        TodoController.selectTask(row.keyboardTaskId)
                }
                Keys.onPressed: event => {
                    const row = taskList.currentItem
                    if (event.key === Qt.Key_Home || event.key === Qt.Key_End) {
                        taskList.currentIndex = event.key === Qt.Key_Home ? 0 : taskList.count - 1
                    } else if (!row) {
                        return
                    } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        if (event.modifiers & Qt.ControlModifier)
                            return
                        if (row.keyboardTaskId !== "")
                            root.openTask(row.keyboardTaskId)
                        else
                            TodoController.toggleShowCompleted()
                    } else if (event.key === Qt.Key_Space) {
                        if (row.keyboardTaskId !== "")
                            TodoController.toggleTaskCompleted(row.keyboardTaskId)
                        else
                            TodoController.toggleShowCompleted()
                    } else if (event.key === Qt.Key_Menu
                               || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
                        if (row.keyboardTaskId === "")
                            return
                        root._openTaskMenu(row, 12, Math.min(row.height, 28))
                    } else {
                        return
                    }
                    event.accepted = true
                }

                // All rows replaced (another list): the view rebinds the cards it just pooled at once,
                // before the header's new height resizes it, since any resize empties its pool.
                // qmllint disable
                // (the linter does not see that the model, whose base is a template, is a list model)
                Connections {
                    target: taskModel
                    function onRowsInserted(parent: var, first: int, last: int) {
                        if (first === 0 && last === taskModel.rowCount() - 1)
                            taskList.forceLayout()
                    }
                }
                // qmllint enable

                delegate: Item {
                    id: row
                    required property var model
                    required property int index
                    // A pooled row keeps its last task; hiding it keeps it out of lookups by name.
                    property bool pooled: false
                    ListView.onPooled: row.pooled = true
                    ListView.onReused: row.pooled = false
                    visible: !row.pooled
                    width: ListView.view.width
                    height: loader.item ? (loader.item as Item).implicitHeight : 0
                    focus: ListView.isCurrentItem
                    // Read by the shell and the focus ring: the task the keys act on.
                    readonly property string keyboardTaskId: row.model.kind === TaskListModel.TaskRowKind ? row.model.taskId : ""
                    readonly property bool keyboardFocusRing: true
                    Accessible.role: row.model.kind === TaskListModel.TaskRowKind ? Accessible.ListItem : Accessible.Button
                    Accessible.name: row.model.kind === TaskListModel.TaskRowKind
                                     ? AccessibleNames.taskRow(row.model.title, row.model.listName, row.model.dueLabel,
                                                               row.model.isCompleted, row.model.isImportant)
                                     : row.model.pillLabel
                    Accessible.description: row.model.kind === TaskListModel.TaskRowKind ? "Task" : (row.model.pillExpanded ? "Expanded" : "Collapsed")
                    Accessible.focusable: true
                    Accessible.focused: row.activeFocus
                    Accessible.selectable: row.model.kind === TaskListModel.TaskRowKind
                    Accessible.selected: row.model.kind === TaskListModel.TaskRowKind && row.model.isSelected
                    Accessible.checkable: row.model.kind === TaskListModel.TaskRowKind
                    Accessible.checked: row.model.kind === TaskListModel.TaskRowKind && row.model.isCompleted
                    Accessible.onPressAction: {
                        if (row.model.kind === TaskListModel.TaskRowKind)
                            root.openTask(row.model.taskId)
                        else
                            TodoController.toggleShowCompleted()
                    }
                    Accessible.onToggleAction: {
                        if (row.model.kind === TaskListModel.TaskRowKind)
                            TodoController.toggleTaskCompleted(row.model.taskId)
                    }
                    // Right-click on a task: the same actions as the Menu key.
                    TapHandler {
                        enabled: row.model.kind === TaskListModel.TaskRowKind
                        acceptedButtons: Qt.RightButton
                        onTapped: eventPoint => {
                            taskList.currentIndex = row.index
                            root._openTaskMenu(row, eventPoint.position.x, eventPoint.position.y)
                        }
                    }

                    Loader {
                        id: loader
                        width: parent.width
                        sourceComponent: row.model.kind === TaskListModel.TaskRowKind ? cardComponent : pillComponent
                    }
                    // The row's card and pill read the pane's ids through their context: Qt 6.4's Loader refuses
                    // bound components (pragma ComponentBehavior: Bound), and without that pragma the linter cannot
                    // follow those reads.
                    // qmllint disable unqualified
                    Component {
                        id: cardComponent
                        TaskCard {
                            width: row.width
                            taskId: row.model.taskId
                            title: row.model.title
                            isCompleted: row.model.isCompleted
                            isImportant: row.model.isImportant
                            listName: row.model.listName
                            stepsLabel: row.model.stepsLabel
                            dueLabel: row.model.dueLabel
                            dueState: row.model.dueState
                            reminderLabel: row.model.reminderLabel
                            hasNote: row.model.hasNote
                            isSelected: row.model.isSelected
                            accentColor: root.accent
                            enableDragAndDrop: root.enableDragAndDrop
                            colors: taskColors
                            onTapped: id => root.openTask(id)
                            onCompletionToggled: id => TodoController.toggleTaskCompleted(id)
                            onImportanceToggled: id => TodoController.toggleTaskImportant(id)
                        }
                    }
                    Component {
                        id: pillComponent
                        Item {
                            implicitHeight: pill.implicitHeight + 8
                            ItemDelegate {
                                id: pill
                                objectName: "completedPill"
                                y: 4
                                padding: 6
                                leftPadding: 10
                                rightPadding: 14
                                background: Rectangle {
                                    radius: height / 2
                                    color: AppTheme.withAlphaFraction("black", 0.28)
                                }
                                contentItem: Row {
                                    spacing: 4
                                    Label {
                                        textFormat: Text.PlainText
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: row.model.pillExpanded ? "expand_more" : "chevron_right"
                                        font.family: Icons.family
                                        Accessible.ignored: true
                                        font.pixelSize: 18
                                        color: "white"
                                    }
                                    Label {
                                        textFormat: Text.PlainText
                                        objectName: "completedPillLabel"
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: row.model.pillLabel
                                        font.pixelSize: 14
                                        font.weight: Font.DemiBold
                                        color: "white"
                                    }
                                }
                                onClicked: TodoController.toggleShowCompleted()
                            }
                        }
                    }
                    // qmllint enable unqualified
                }
            }

            Rectangle {
                objectName: "emptyStateBanner"
                visible: taskModel.isEmpty
                anchors.centerIn: parent
                width: Math.min(340, parent.width)
                height: emptyColumn.implicitHeight + 40
                radius: 16
                color: AppTheme.withAlphaFraction("black", 0.35)
                Column {
                    id: emptyColumn
                    anchors.centerIn: parent
                    width: parent.width - 40
                    spacing: 8
                    Label {
                        textFormat: Text.PlainText
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: paneState.emptyIcon
                        font.family: Icons.family
                        Accessible.ignored: true
                        font.pixelSize: 36
                        color: "white"
                    }
                    Label {
                        textFormat: Text.PlainText
                        objectName: "emptyStateTitle"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: paneState.emptyTitle
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                    Label {
                        textFormat: Text.PlainText
                        objectName: "emptyStateText"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: paneState.emptyText
                        font.pixelSize: 13
                        color: AppTheme.withAlphaFraction("white", 0.85)
                    }
                }
            }
        }

        // Quick add
        Rectangle {
            id: quickAddBar
            objectName: "quickAddBar"
            visible: paneState.showQuickAdd
            Layout.fillWidth: true
            implicitHeight: quickAddColumn.implicitHeight + 16
            radius: 14
            color: AppTheme.withAlphaFraction(taskColors.cardSurface, 0.82)
            border.color: taskColors.cardBorder

            ColumnLayout {
                id: quickAddColumn
                anchors.fill: parent
                anchors.margins: 8
                spacing: 6

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Label {
                        textFormat: Text.PlainText
                        Layout.leftMargin: 6
                        text: quickAddField.activeFocus ? "radio_button_unchecked" : "add"
                        font.family: Icons.family
                        Accessible.ignored: true
                        font.pixelSize: 22
                        color: quickAddField.activeFocus ? root.accent : AppTheme.onSurface
                    }
                    TextField {
                        id: quickAddField
                        objectName: "quickAddField"
                        Layout.fillWidth: true
                        placeholderText: "Add a task"
                        background: Item {}
                        Accessible.name: "Add a task"
                        onAccepted: root.submitNewTask(true)
                        // Escape leaves the field for the task rows; what was typed stays.
                        Keys.onEscapePressed: event => {
                            event.accepted = true
                            root.focusList()
                        }
                    }
                    Button {
                        objectName: "quickAddButton"
                        visible: quickAddField.activeFocus || quickAddField.text.length > 0
                        text: "Add"
                        highlighted: true
                        M.Material.accent: root.accent
                        focusPolicy: Qt.NoFocus
                        onClicked: root.submitNewTask(false)
                    }
                }
                RowLayout {
                    // Also while Tab is on a chip, so the keyboard can reach them.
                    visible: quickAddField.activeFocus || todayChip.activeFocus || importantChip.activeFocus
                    Layout.leftMargin: 36
                    spacing: 8
                    TaskQuickToggleChip {
                        id: todayChip
                        objectName: "quickAddTodayChip"
                        glyph: "calendar_today"
                        label: "Today"
                        selected: root.quickAddToday
                        accentColor: root.accent
                        onTapped: root.quickAddToday = !root.quickAddToday
                    }
                    TaskQuickToggleChip {
                        id: importantChip
                        objectName: "quickAddImportantChip"
                        glyph: root.quickAddImportant ? "star" : "star_border"
                        label: "Important"
                        selected: root.quickAddImportant
                        accentColor: root.accent
                        onTapped: root.quickAddImportant = !root.quickAddImportant
                    }
                }
            }
        }
    }

    LazyPopup {
        id: sortMenu

        source: Qt.resolvedUrl("TaskSortMenu.qml")
        properties: ({ paneState: paneState, colors: taskColors })
        onBuilt: menu => menu["deleteListChosen"].connect( // qmllint disable type
            () => deleteDialog.get().ask("Delete list", paneState.deleteListMessage, () => paneState.deleteActiveList()))
    }

    // Read from their files and built when first wanted.
    LazyPopup {
        id: deleteDialog

        // The same question as the sidebar's "Delete list".
        source: Qt.resolvedUrl("../sidebar/SidebarConfirmDialog.qml")
        properties: ({ objectName: "deleteListDialog" })
    }

    LazyPopup {
        id: themePicker

        source: Qt.resolvedUrl("../settings/ThemePickerSheet.qml")
        onBuilt: sheet => sheet["parent"] = Overlay.overlay // qmllint disable type
    }

    MyDaySuggestionsSheet {
        id: suggestions
        parent: Overlay.overlay
    }

    LazyPopup {
        id: taskMenu
        source: Qt.resolvedUrl("../components/KeyboardActionMenu.qml")
        properties: ({ objectName: "task_actions_menu", fallbackFocus: root._taskListView })
        onBuilt: menu => menu["chosen"].connect(key => root._taskMenuChosen(root._menuTaskId, key)) // qmllint disable type
    }
    // "Move to list…": the lists a drop of the task would be taken by.
    LazyPopup {
        id: listChoiceMenu
        source: Qt.resolvedUrl("../components/KeyboardActionMenu.qml")
        properties: ({ objectName: "move_to_list_menu", fallbackFocus: root._taskListView })
        onBuilt: menu => menu["chosen"].connect(listId => root._moveTask(root._menuTaskId, listId)) // qmllint disable type
    }
    LazyPopup {
        id: moveNotice
        source: Qt.resolvedUrl("../sidebar/SidebarNotice.qml")
        properties: ({ objectName: "task_move_notice" })
    }
}
