import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velkin

/** The main screen once someone is signed in or demo mode is on: the sidebar, the task list and
    the task detail arranged for the width (mobile, tablet, desktop), the settings drawer, the task
    sheet, the in-app reminder banner and the opening of a task asked for by a notification. Keeps
    only layout state; all data comes from the controller. */
Item {
    id: root

    // Durations of the column and cross-fade animations; tests set them to 0.
    property int columnAnimationDuration: 200
    property int mobileSwitchDuration: 220

    readonly property int layoutMode: HomeLayout.modeForWidth(root.width)

    property bool _showMobileListPane: true
    property bool _isTabletSidebarOpen: true
    property int _lastShowListRequestToken: 0
    property int _lastPendingOpenRequestToken: 0
    property int _lastReminderAlertToken: 0
    property bool _isMobileSheetOpen: false
    property bool _autofocusDetailTitle: false
    property bool _sheetAutofocusTitle: false
    property bool _pendingOpenCheckScheduled: false
    property int _serverRemovalTokenAtStart: 0
    // What the first screen does not show (the task detail, the settings drawer's contents) is
    // built in the background once the first frame is on screen, so it is ready when reached.
    property bool _firstFrameShown: false
    // The panes of the layout shown now; they register themselves when built.
    property TaskListPane _taskPane: null
    property SidebarPanel _sidebar: null

    // The item with keyboard focus, and whether the user is typing into it: then the single
    // keys (Delete, Escape) are the field's own.
    readonly property Item _focusItem: root.Window.activeFocusItem
    readonly property bool _typing: root._focusItem !== null && root._focusItem["cursorPosition"] !== undefined // qmllint disable type
    // The task the keys act on: the task row with the focus, else the selected task.
    readonly property string _keyTaskId: root._focusItem !== null && root._focusItem["keyboardTaskId"] !== undefined // qmllint disable type
                                         ? root._focusItem["keyboardTaskId"] : TodoController.selectedTaskId

    function _showSidebar(): void {
        if (root.layoutMode === HomeLayout.Tablet)
            root._isTabletSidebarOpen = true;
        else if (root.layoutMode === HomeLayout.Mobile)
            root._showMobileListPane = false;
    }

    function _showTaskList(): void {
        if (root.layoutMode === HomeLayout.Mobile)
            root._showMobileListPane = true;
    }

    function _focusQuickAdd(): void {
        root._showTaskList();
        if (root._taskPane)
            root._taskPane.focusQuickAdd();
    }

    function _focusSearch(): void {
        root._showSidebar();
        if (root._sidebar)
            root._sidebar.focusSearch();
    }

    function _selectListFromKeys(listId: string): void {
        if (listId === "")
            return;
        TodoController.selectList(listId);
        if (TodoController.isSearching)
            TodoController.setSearchQuery("");
        root._showTaskList();
    }

    function _openOrCloseDetails(taskId: string): void {
        if (root.layoutMode === HomeLayout.Desktop)
            root._toggleDesktopSelection(taskId);
        else if (root.layoutMode === HomeLayout.Tablet)
            root._openTabletTask(taskId);
        else
            root._openMobileTaskDetailSheet(taskId, false);
    }

    // "Rename" from a task's actions: its details open with the title focused.
    function _renameTaskFromKeys(taskId: string): void {
        if (root.layoutMode === HomeLayout.Mobile || (root.layoutMode === HomeLayout.Tablet && root._isTabletSidebarOpen)) {
            root._openMobileTaskDetailSheet(taskId, true);
            return;
        }
        TodoController.selectTask(taskId);
        root._autofocusDetailTitle = false;
        root._autofocusDetailTitle = true;
    }

    function _focusTaskList(): void {
        root._showTaskList();
        if (root._taskPane)
            root._taskPane.focusList();
    }

    function _renameListFromKeys(): void {
        root._showTaskList();
        if (root._taskPane)
            root._taskPane.startRename();
    }

    function _deleteTaskFromKeys(taskId: string): void {
        if (taskId === "" || !shell.hasTask(taskId))
            return;
        const wasSelected = TodoController.selectedTaskId === taskId;
        TodoController.deleteTask(taskId);
        if (wasSelected)
            root._closeDetailColumn();
        if (root._taskPane)
            root._taskPane.focusList();
    }

    function _openSettingsDrawer(): void {
        settingsDrawer.open();
    }

    // Desktop: a tap toggles the selection.
    function _toggleDesktopSelection(taskId: string): void {
        root._autofocusDetailTitle = false;
        TodoController.selectTask(TodoController.selectedTaskId === taskId ? "" : taskId);
    }

    function _openTabletTask(taskId: string): void {
        if (root._isTabletSidebarOpen)
            root._openMobileTaskDetailSheet(taskId, false);
        else
            TodoController.selectTask(taskId);
    }

    function _closeDetailColumn(): void {
        root._autofocusDetailTitle = false;
        TodoController.selectTask("");
    }

    function _openMobileTaskDetailSheet(taskId: string, autofocusTitle: bool): void {
        // The pane is made once the sheet is shown, so it can take the focus it is asked for.
        root._sheetAutofocusTitle = autofocusTitle;
        TodoController.selectTask(taskId);
        taskSheet.get().open();
        root._isMobileSheetOpen = true;
    }

    function _handleControllerUpdate(): void {
        if (TodoController.showListRequestToken !== root._lastShowListRequestToken) {
            root._lastShowListRequestToken = TodoController.showListRequestToken;
            if (!root._showMobileListPane)
                root._showMobileListPane = true;
        }
        if (TodoController.pendingOpenRequestToken !== root._lastPendingOpenRequestToken) {
            root._lastPendingOpenRequestToken = TodoController.pendingOpenRequestToken;
            root._schedulePendingOpenTaskCheck();
        }
        if (TodoController.reminderAlertToken !== root._lastReminderAlertToken) {
            root._lastReminderAlertToken = TodoController.reminderAlertToken;
            root._showInAppReminderBanner();
        }
        // Once built, the notice follows the controller itself.
        if (!serverRemovalNotice.item && TodoController.serverRemovalNoticeToken !== root._serverRemovalTokenAtStart)
            serverRemovalNotice.get();
    }

    // Runs the check once the next frame has been drawn.
    function _schedulePendingOpenTaskCheck(): void {
        root._pendingOpenCheckScheduled = true;
        if (root.Window.window)
            root.Window.window.update();
    }

    function _runPendingOpenTaskCheck(): void {
        const taskId = TodoController.consumePendingOpenTaskIdText();
        if (taskId === "" || !shell.hasTask(taskId))
            return;
        const windowWidth = root.Window.window ? root.Window.window.width : root.width;
        if (HomeLayout.pendingTaskOpensInColumn(windowWidth, root._isTabletSidebarOpen)) {
            // Re-armed, so a pane that is shown already focuses its title as well.
            root._autofocusDetailTitle = false;
            root._autofocusDetailTitle = true;
            return;
        }
        if (!root._showMobileListPane)
            root._showMobileListPane = true;
        if (!root._isMobileSheetOpen)
            root._openMobileTaskDetailSheet(taskId, true);
    }

    // The task detail pane is read from its file when first needed, not with the shell: the
    // shell's first frame then waits neither for the pane nor for the date and time pickers in it.
    function _attachDetailPane(pane: Item, isSheet: bool, autofocus: var, close: var): void {
        pane["isSheet"] = isSheet; // qmllint disable type
        pane["autofocusTitle"] = Qt.binding(autofocus); // qmllint disable type
        pane["close"].connect(close); // qmllint disable type
        pane["keyboardLeft"].connect(root._focusTaskList); // qmllint disable type
    }

    function _showInAppReminderBanner(): void {
        if (shell.reminderTaskId === "")
            return;
        const banner = reminderBanner.get();
        banner.hide();
        banner.show(shell.reminderTaskId, shell.reminderBannerText);
    }

    objectName: "home_shell"

    Component.onCompleted: {
        root._lastShowListRequestToken = TodoController.showListRequestToken;
        root._lastPendingOpenRequestToken = TodoController.pendingOpenRequestToken;
        root._lastReminderAlertToken = TodoController.reminderAlertToken;
        root._serverRemovalTokenAtStart = TodoController.serverRemovalNoticeToken;
        // A task opened from a notification before the shell existed is opened now.
        root._schedulePendingOpenTaskCheck();
    }

    ShellState {
        id: shell
    }

    KeyboardCommands {
        id: commands

        controller: TodoController
    }

    // --- Keyboard shortcuts (the sheet on F1 lists them all) -----------------------------------
    Shortcut {
        objectName: "shortcut_new_task"
        // Qt 6.4's linter does not know the StandardKey enumeration.
        sequence: StandardKey.New // qmllint disable unqualified
        onActivated: root._focusQuickAdd()
    }
    Shortcut {
        objectName: "shortcut_new_list"
        sequence: "Ctrl+Shift+N"
        onActivated: {
            root._showSidebar();
            if (root._sidebar)
                root._sidebar.openNewListDialog();
        }
    }
    Shortcut {
        objectName: "shortcut_search"
        sequence: StandardKey.Find // qmllint disable unqualified
        onActivated: root._focusSearch()
    }
    Repeater {
        model: 4

        delegate: Item {
            id: smartShortcut

            required property int index

            Shortcut {
                sequence: "Ctrl+" + (smartShortcut.index + 1)
                onActivated: root._selectListFromKeys(commands.smartListId(smartShortcut.index + 1)) // qmllint disable unqualified
            }
        }
    }
    Shortcut {
        objectName: "shortcut_next_list"
        sequence: "Ctrl+PgDown"
        onActivated: root._selectListFromKeys(commands.neighbourListId(TodoController.selectedListId, 1))
    }
    Shortcut {
        objectName: "shortcut_previous_list"
        sequence: "Ctrl+PgUp"
        onActivated: root._selectListFromKeys(commands.neighbourListId(TodoController.selectedListId, -1))
    }
    Shortcut {
        objectName: "shortcut_close_details"
        sequence: "Escape"
        enabled: !root._typing && TodoController.selectedTaskId !== ""
        onActivated: {
            if (root._isMobileSheetOpen)
                taskSheet.get().close();
            else
                root._closeDetailColumn();
            if (root._taskPane)
                root._taskPane.focusList();
        }
    }
    Shortcut {
        objectName: "shortcut_complete"
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: root._keyTaskId !== ""
        onActivated: TodoController.toggleTaskCompleted(root._keyTaskId)
    }
    Shortcut {
        objectName: "shortcut_important"
        sequence: "Ctrl+I"
        enabled: root._keyTaskId !== ""
        onActivated: TodoController.toggleTaskImportant(root._keyTaskId)
    }
    Shortcut {
        objectName: "shortcut_my_day"
        sequence: "Ctrl+T"
        enabled: root._keyTaskId !== ""
        onActivated: TodoController.toggleTaskMyDay(root._keyTaskId)
    }
    Shortcut {
        objectName: "shortcut_delete_task"
        sequences: [StandardKey.Delete] // qmllint disable unqualified
        // A focused list or folder row takes Delete for itself.
        enabled: !root._typing && root._keyTaskId !== ""
                 && (root._focusItem === null || root._focusItem["sidebarRow"] === undefined) // qmllint disable type
        onActivated: root._deleteTaskFromKeys(root._keyTaskId)
    }
    Shortcut {
        objectName: "shortcut_rename_list"
        sequence: "F2"
        onActivated: root._renameListFromKeys()
    }
    Shortcut {
        objectName: "shortcut_sync"
        sequences: ["F5", "Ctrl+R"]
        enabled: root._sidebar !== null
        onActivated: root._sidebar.syncNow()
    }
    Shortcut {
        objectName: "shortcut_dark_mode"
        sequence: "Ctrl+Shift+D"
        onActivated: TodoController.toggleDarkMode()
    }

    Connections {
        target: TodoController

        function onChanged() {
            root._handleControllerUpdate();
        }
    }

    Connections {
        target: root.Window.window
        enabled: !root._firstFrameShown

        function onFrameSwapped() {
            root._firstFrameShown = true;
        }
    }

    Connections {
        target: root.Window.window
        enabled: root._pendingOpenCheckScheduled

        function onFrameSwapped() {
            root._pendingOpenCheckScheduled = false;
            root._runPendingOpenTaskCheck();
        }
    }

    Loader {
        id: layoutLoader

        objectName: "home_layout"
        anchors.fill: parent
        sourceComponent: root.layoutMode === HomeLayout.Desktop ? desktopLayout
                       : root.layoutMode === HomeLayout.Tablet ? tabletLayout : mobileLayout
    }

    // The layouts and the sheet's pane read the shell's ids through their context: Qt 6.4's Loader
    // refuses bound components (pragma ComponentBehavior: Bound), and without that pragma the
    // linter cannot follow those reads.
    // qmllint disable unqualified
    Component {
        id: desktopLayout

        RowLayout {
            objectName: "desktop_layout"
            spacing: 0

            SidebarPanel {
                Component.onCompleted: root._sidebar = this
                Layout.preferredWidth: HomeLayout.desktopSidebarWidth
                Layout.fillHeight: true
                isMobileHub: false
                enableDragAndDrop: true
                onListSelected: listId => TodoController.selectList(listId)
                onOpenSettings: root._openSettingsDrawer()
                onSearchLeft: root._focusTaskList()
                onRenameListRequested: root._renameListFromKeys()
            }

            TaskListPane {
                Component.onCompleted: root._taskPane = this
                onRenameTaskRequested: taskId => root._renameTaskFromKeys(taskId)
                Layout.fillWidth: true
                Layout.fillHeight: true
                showBackButton: false
                showSidebarToggle: false
                roundTopLeftCorner: true
                enableDragAndDrop: true
                onOpenTask: taskId => root._toggleDesktopSelection(taskId)
            }

            Item {
                id: detailColumn

                readonly property real targetWidth: shell.selectedTaskExists ? HomeLayout.desktopDetailWidth : 0
                property real shownWidth: targetWidth

                objectName: "desktop_detail_column"
                Layout.preferredWidth: shownWidth
                Layout.fillHeight: true
                clip: true

                // The slide's first step is taken at once: an animation moves only from its second
                // tick on, so the frame drawn right after the click would still show no column.
                onTargetWidthChanged: {
                    slide.stop();
                    const firstStep = 16;
                    if (root.columnAnimationDuration <= firstStep) {
                        shownWidth = targetWidth;
                        return;
                    }
                    const t = firstStep / root.columnAnimationDuration;
                    shownWidth += (targetWidth - shownWidth) * (1 - Math.pow(1 - t, 3));
                    slide.from = shownWidth;
                    slide.to = targetWidth;
                    slide.duration = root.columnAnimationDuration - firstStep;
                    slide.start();
                }

                NumberAnimation {
                    id: slide

                    target: detailColumn
                    property: "shownWidth"
                    easing.type: Easing.OutCubic
                }

                // Built in the background after the first frame and kept, so the first task opens
                // without waiting for it; built at once if a task is selected before that. The next
                // task opened rebinds it.
                Loader {
                    objectName: "desktop_detail_loader"
                    width: HomeLayout.desktopDetailWidth
                    height: parent.height
                    active: root._firstFrameShown || shell.selectedTaskExists
                    asynchronous: !shell.selectedTaskExists
                    visible: parent.width > 0 && shell.selectedTaskExists
                    source: "../tasks/TaskDetailPane.qml"
                    onLoaded: root._attachDetailPane(item, false, () => root._autofocusDetailTitle, root._closeDetailColumn)
                }
            }
        }
    }

    Component {
        id: tabletLayout

        RowLayout {
            objectName: "tablet_layout"
            spacing: 0

            Item {
                objectName: "tablet_sidebar_column"
                Layout.preferredWidth: root._isTabletSidebarOpen ? HomeLayout.tabletSidebarWidth : 0
                Layout.fillHeight: true
                clip: true

                Behavior on Layout.preferredWidth {
                    NumberAnimation {
                        duration: root.columnAnimationDuration
                        easing.type: Easing.OutCubic
                    }
                }

                SidebarPanel {
                    Component.onCompleted: root._sidebar = this
                    width: HomeLayout.tabletSidebarWidth
                    height: parent.height
                    visible: parent.width > 0
                    isMobileHub: false
                    enableDragAndDrop: false
                    onListSelected: listId => TodoController.selectList(listId)
                    onOpenSettings: root._openSettingsDrawer()
                    onSearchLeft: root._focusTaskList()
                    onRenameListRequested: root._renameListFromKeys()
                }
            }

            TaskListPane {
                Component.onCompleted: root._taskPane = this
                onRenameTaskRequested: taskId => root._renameTaskFromKeys(taskId)
                Layout.fillWidth: true
                Layout.fillHeight: true
                showBackButton: false
                showSidebarToggle: true
                roundTopLeftCorner: root._isTabletSidebarOpen
                enableDragAndDrop: false
                onOpenTask: taskId => root._openTabletTask(taskId)
                onToggleSidebar: root._isTabletSidebarOpen = !root._isTabletSidebarOpen
            }

            Item {
                objectName: "tablet_detail_column"
                visible: !root._isTabletSidebarOpen && shell.selectedTaskExists
                Layout.preferredWidth: HomeLayout.tabletDetailWidth
                Layout.fillHeight: true

                Loader {
                    anchors.fill: parent
                    source: "../tasks/TaskDetailPane.qml"
                    onLoaded: root._attachDetailPane(item, false, () => root._autofocusDetailTitle, root._closeDetailColumn)
                }
            }
        }
    }

    Component {
        id: mobileLayout

        Item {
            objectName: "mobile_layout"

            Item {
                objectName: "mobile_list_pane"
                anchors.fill: parent
                opacity: root._showMobileListPane ? 1 : 0
                visible: opacity > 0
                enabled: root._showMobileListPane

                Behavior on opacity {
                    NumberAnimation {
                        duration: root.mobileSwitchDuration
                        easing.type: root._showMobileListPane ? Easing.OutCubic : Easing.InCubic
                    }
                }

                TaskListPane {
                    Component.onCompleted: root._taskPane = this
                    onRenameTaskRequested: taskId => root._renameTaskFromKeys(taskId)
                    anchors.fill: parent
                    showBackButton: true
                    showSidebarToggle: false
                    roundTopLeftCorner: false
                    enableDragAndDrop: false
                    onOpenTask: taskId => root._openMobileTaskDetailSheet(taskId, false)
                    onBack: {
                        TodoController.selectTask("");
                        root._showMobileListPane = false;
                    }
                }
            }

            Item {
                objectName: "mobile_lists_hub"
                anchors.fill: parent
                opacity: root._showMobileListPane ? 0 : 1
                visible: opacity > 0
                enabled: !root._showMobileListPane

                Behavior on opacity {
                    NumberAnimation {
                        duration: root.mobileSwitchDuration
                        easing.type: root._showMobileListPane ? Easing.InCubic : Easing.OutCubic
                    }
                }

                SidebarPanel {
                    Component.onCompleted: root._sidebar = this
                    anchors.fill: parent
                    isMobileHub: true
                    enableDragAndDrop: false
                    onListSelected: listId => {
                        TodoController.selectList(listId);
                        root._showMobileListPane = true;
                    }
                    onOpenSettings: root._openSettingsDrawer()
                    onSearchLeft: root._focusTaskList()
                    onRenameListRequested: root._renameListFromKeys()
                }
            }
        }
    }
    // qmllint enable unqualified

    UserSettingsDrawer {
        id: settingsDrawer

        buildContent: root._firstFrameShown
    }

    // The popups below are built when first shown; the notices are read from their files then.
    LazyPopup {
        id: serverRemovalNotice

        source: Qt.resolvedUrl("ServerRemovalNotice.qml")
        properties: ({ seenToken: root._serverRemovalTokenAtStart })
    }

    // The task detail as a bottom sheet (mobile, and the tablet while its sidebar is open). It
    // has no edge to drag it open from, so it is built when first opened.
    // The sheet reads the shell's ids through its context, as the layouts do.
    // qmllint disable unqualified
    LazyPopup {
        id: taskSheet

        Drawer {
            id: sheet

            objectName: "task_detail_sheet"
            edge: Qt.BottomEdge
            dragMargin: 0
            modal: true

            Overlay.modal: Rectangle {
                color: AppTheme.withAlphaFraction(AppTheme.scrim, 0.4)
            }
            parent: Overlay.overlay
            width: parent ? parent.width : 0
            height: (parent ? parent.height : 0) * HomeLayout.sheetHeightFraction
            padding: 0

            background: Rectangle {
                color: AppTheme.surface
                radius: 16

                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: parent.radius
                    color: parent.color
                }
            }

            // Deleting the task (or its removal elsewhere) closes the sheet instead of leaving it empty.
            readonly property bool taskGone: root._isMobileSheetOpen && !shell.selectedTaskExists
            onTaskGoneChanged: {
                if (taskGone)
                    close();
            }

            onClosed: {
                root._isMobileSheetOpen = false;
                root._sheetAutofocusTitle = false;
                TodoController.selectTask("");
            }

            // Shows nothing once the selected task is gone (deleted while the sheet is open).
            Loader {
                anchors.fill: parent
                active: root._isMobileSheetOpen && shell.selectedTaskExists
                source: "../tasks/TaskDetailPane.qml"
                onLoaded: root._attachDetailPane(item, true, () => root._sheetAutofocusTitle, () => sheet.close())
            }
        }
    }
    // qmllint enable unqualified

    LazyPopup {
        id: reminderBanner

        source: Qt.resolvedUrl("ReminderBanner.qml")
        onBuilt: banner => banner["viewRequested"].connect(taskId => TodoController.openTaskFromNotification(taskId)) // qmllint disable type
    }
}
