import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import Velkin
import VelkinStyle

/** The root window: the sign-in screen while nobody is signed in and demo mode is off, the home
    shell otherwise. A dark-mode switch cross-fades from the old look without rebuilding either. */
ApplicationWindow {
    id: root

    // Tests set this to 0 so the switch ends at once.
    property int themeAnimationDuration: 200

    width: 1280
    height: 720
    visible: true
    title: "Velkin"
    color: AppTheme.screenBackground

    M.Material.theme: AppTheme.dark ? M.Material.Dark : M.Material.Light
    M.Material.primary: AppTheme.primary
    M.Material.accent: AppTheme.accent
    M.Material.background: AppTheme.background
    M.Material.foreground: AppTheme.onBackground

    // The theme follows the snapshot, which switches it right after taking the old look.
    Binding {
        target: AppTheme
        property: "dark"
        value: themeSnapshot.dark
    }

    // Created first so that it sees the switch before any view redraws.
    ThemeSnapshot {
        id: themeSnapshot

        objectName: "theme_snapshot"
        anchors.fill: parent
        z: 1000
        visible: hasFrame
        opacity: 0

        onCaptured: {
            themeFade.stop();
            opacity = 1;
            themeFade.start();
        }

        NumberAnimation {
            id: themeFade

            target: themeSnapshot
            property: "opacity"
            to: 0
            duration: root.themeAnimationDuration
            easing.type: Easing.Linear
            onFinished: themeSnapshot.clear()
        }
    }

    DevicePreviewFrame {
        anchors.fill: parent
        controller: TodoController

        Loader {
            id: route

            objectName: "root_route"
            anchors.fill: parent
            // Nothing until the offline cache has told whether someone is signed in: a restored
            // session opens straight on the home shell, without the sign-in screen in between. Read
            // from the controller in one binding: a property between them may still hold the old value.
            // By address, not as components of this file: the engine then reads only the screen shown,
            // not both screens with everything they use, before the window's first frame.
            // The home shell waits until its QML, compiled in the background, is ready: asked for
            // earlier, the Loader would block the GUI thread until it is.
            source: TodoController.isRestoringCache ? ""
                  : !TodoController.hasCurrentUser && !TodoController.isDemoMode ? "../shell/SignInScreen.qml"
                  : HomeShellPreload.ready ? "../shell/HomeShell.qml" : ""
        }
    }

    // The one keyboard focus ring, above every screen and popup.
    FocusRing {
        parent: Overlay.overlay
        window: root
    }

    // Shortcuts that work on every screen; those of the home shell are in HomeShell.
    Shortcut {
        objectName: "shortcut_quit"
        // Windows has no standard quit key; Ctrl+Q is what users expect there too.
        sequence: "Ctrl+Q"
        onActivated: root.close()
    }
    Shortcut {
        objectName: "shortcut_help"
        sequences: ["F1", "Ctrl+/"]
        onActivated: shortcutsSheet.get().open()
    }

    LazyPopup {
        id: shortcutsSheet

        ShortcutsSheet {}
    }
}
