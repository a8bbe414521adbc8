pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velkin

/** The settings drawer: the signed-in profile with its sync state, log out (or leave the demo),
    send feedback, and delete the account. The shell declares it and calls open(). */
Drawer {
    id: root

    readonly property SettingsDrawerViewModel viewModel: drawerModel

    function _handleLogOut(): void {
        if (drawerModel.logOutNeedsWarning) {
            logOutDialog.get().ask("Log out with unsynced changes?", drawerModel.logOutWarningText, () => root._logOut());
            return;
        }
        root._logOut();
    }

    function _logOut(): void {
        root.close();
        TodoController.requestSignOut();
    }

    function _handleSendFeedback(): void {
        root.close();
        const text = drawerModel.sendFeedback();
        if (text !== "")
            feedbackNotice.get().show(text, 4000);
    }

    function _handleDeleteAccount(): void {
        if (drawerModel.signedIn)
            deleteDialog.get().openDialog();
    }

    objectName: "user_settings_drawer"
    edge: Qt.LeftEdge
    width: 304
    height: parent ? parent.height : 0
    padding: 0

    background: Rectangle {
        color: AppTheme.surface
    }

    SettingsDrawerViewModel {
        id: drawerModel

        controller: TodoController
    }

    // The contents are read from their file and built in the background once the shell asks
    // (after its first frame), and at once when the drawer is dragged or opened before that: the
    // drawer itself exists from the start, so its edge drags from the first frame.
    property bool buildContent: false
    readonly property bool _contentWanted: root.buildContent || root.visible

    // By address and untyped: naming the contents' type here would have the engine read them with
    // the shell. Shown while still being built in the background, they are built again at once
    // (a Loader switched to synchronous mid-load would drop the properties given here).
    function _buildContent(): void {
        if (!root._contentWanted)
            return;
        if (content.status === Loader.Loading && root.visible)
            content.source = "";
        if (content.status !== Loader.Null)
            return;
        content.asynchronous = !root.visible;
        content.setSource("UserSettingsDrawerContent.qml", { viewModel: drawerModel, restoreDialog: restoreDialog });
    }

    on_ContentWantedChanged: root._buildContent()
    onVisibleChanged: root._buildContent()
    Component.onCompleted: root._buildContent()

    Loader {
        id: content

        objectName: "settings_drawer_content"
        anchors.fill: parent
        focus: true
        onLoaded: {
            const shown = content.item;
            shown["closeRequested"].connect(root.close); // qmllint disable type
            shown["logOutRequested"].connect(root._handleLogOut); // qmllint disable type
            shown["feedbackRequested"].connect(root._handleSendFeedback); // qmllint disable type
            shown["deleteAccountRequested"].connect(root._handleDeleteAccount); // qmllint disable type
        }
    }

    // Read from their files and built when first wanted.
    LazyPopup {
        id: logOutDialog

        source: Qt.resolvedUrl("../sidebar/SidebarConfirmDialog.qml")
        properties: ({ objectName: "logout_warning_dialog", confirmText: "Log out anyway" })
    }

    LazyPopup {
        id: restoreDialog

        source: Qt.resolvedUrl("../sidebar/SidebarConfirmDialog.qml")
        properties: ({ objectName: "restore_backup_dialog", confirmText: "Restore" })
    }

    LazyPopup {
        id: deleteDialog

        source: Qt.resolvedUrl("DeleteAccountDialog.qml")
        properties: ({ viewModel: drawerModel })
    }

    // Built as the drawer closes, when its own items may have left the window already: the
    // notice is placed in the window through the drawer, which stays in it.
    LazyPopup {
        id: feedbackNotice

        source: Qt.resolvedUrl("../sidebar/SidebarNotice.qml")
        properties: ({ objectName: "settings_feedback_notice", noticeWidth: 420, parent: root.Overlay.overlay })
    }
}
