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
        taskSheet.open();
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

    function _showInAppReminderBanner(): void {
        if (shell.reminderTaskId === "")
            return;
        reminderBanner.hide();
        reminderBanner.show(shell.reminderTaskId, shell.reminderBannerText);
    }

    objectName: "home_shell"

    Component.onCompleted: {
        root._lastShowListRequestToken = TodoController.showListRequestToken;
        root._lastPendingOpenRequestToken = TodoController.pendingOpenRequestToken;
        root._lastReminderAlertToken = TodoController.reminderAlertToken;
        // A task opened from a notification before the shell existed is opened now.
        root._schedulePendingOpenTaskCheck();
    }

    ShellState {
        id: shell
    }

    Connections {
        target: TodoController

        function onChanged() {
            root._handleControllerUpdate();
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
                Layout.preferredWidth: HomeLayout.desktopSidebarWidth
                Layout.fillHeight: true
                isMobileHub: false
                enableDragAndDrop: true
                onListSelected: listId => TodoController.selectList(listId)
                onOpenSettings: root._openSettingsDrawer()
            }

            TaskListPane {
                Layout.fillWidth: true
                Layout.fillHeight: true
                showBackButton: false
                showSidebarToggle: false
                roundTopLeftCorner: true
                enableDragAndDrop: true
                onOpenTask: taskId => root._toggleDesktopSelection(taskId)
            }

            Item {
                objectName: "desktop_detail_column"
                Layout.preferredWidth: shell.selectedTaskExists ? HomeLayout.desktopDetailWidth : 0
                Layout.fillHeight: true
                clip: true

                Behavior on Layout.preferredWidth {
                    NumberAnimation {
                        duration: root.columnAnimationDuration
                        easing.type: Easing.OutCubic
                    }
                }

                // Built while the column is open or closing, not while no task is selected.
                Loader {
                    width: HomeLayout.desktopDetailWidth
                    height: parent.height
                    active: parent.width > 0 || shell.selectedTaskExists
                    visible: parent.width > 0 && shell.selectedTaskExists
                    sourceComponent: TaskDetailPane {
                        isSheet: false
                        autofocusTitle: root._autofocusDetailTitle
                        onClose: root._closeDetailColumn()
                    }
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
                    width: HomeLayout.tabletSidebarWidth
                    height: parent.height
                    visible: parent.width > 0
                    isMobileHub: false
                    enableDragAndDrop: false
                    onListSelected: listId => TodoController.selectList(listId)
                    onOpenSettings: root._openSettingsDrawer()
                }
            }

            TaskListPane {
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

                TaskDetailPane {
                    anchors.fill: parent
                    isSheet: false
                    autofocusTitle: root._autofocusDetailTitle
                    onClose: root._closeDetailColumn()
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
                    anchors.fill: parent
                    isMobileHub: true
                    enableDragAndDrop: false
                    onListSelected: listId => {
                        TodoController.selectList(listId);
                        root._showMobileListPane = true;
                    }
                    onOpenSettings: root._openSettingsDrawer()
                }
            }
        }
    }
    // qmllint enable unqualified

    UserSettingsDrawer {
        id: settingsDrawer
    }

    ServerRemovalNotice {}

    // The task detail as a bottom sheet (mobile, and the tablet while its sidebar is open).
    Drawer {
        id: taskSheet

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
        // The same for the sheet's pane.
        // qmllint disable unqualified
        Loader {
            anchors.fill: parent
            active: root._isMobileSheetOpen && shell.selectedTaskExists
            sourceComponent: TaskDetailPane {
                isSheet: true
                autofocusTitle: root._sheetAutofocusTitle
                onClose: taskSheet.close()
            }
        }
        // qmllint enable unqualified
    }

    ReminderBanner {
        id: reminderBanner

        onViewRequested: taskId => TodoController.openTaskFromNotification(taskId)
    }
}
